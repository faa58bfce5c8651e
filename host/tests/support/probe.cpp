/*
 * Writes key=value report lines and runs page scripts through WebKit's asynchronous JavaScript
 * call, turning each result into a string for a callback. evaluate allocates an Evaluation holding
 * the result form and the callback and passes it as user data. The completion lambda converts the
 * value or the error, calls the callback once, then deletes the Evaluation.
 */
#include "probe.h"

#include <iostream>

namespace quillory::testing {

void report(const std::string& key, const std::string& value) {
    std::cout << key << "=" << value << std::endl;  // flushed
}

namespace {

struct Evaluation {
    PageResult form;
    std::function<void(std::string)> then;
};

std::string resultText(JSCValue* value, PageResult form) {
    gchar* s = nullptr;
    std::string text;
    if (form == PageResult::Json) {
        // Undefined is caught before any JSON conversion and reported as the word undefined; a
        // failed conversion gives the same text.
        s = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
        text = s ? s : "undefined";
    } else {
        s = jsc_value_to_string(value);
        // A failed string conversion gives an empty string.
        text = s ? s : "";
    }
    g_free(s);
    return text;
}

}  // namespace

void evaluate(WebKitWebView* view, const std::string& body, PageResult form,
              std::function<void(std::string)> then) {
    webkit_web_view_call_async_javascript_function(
        view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* evaluation = static_cast<Evaluation*>(data);
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
                WEBKIT_WEB_VIEW(source), result, &error);
            std::string text;
            if (!value) {
                // A failure that comes without a GError is reported as "error: ?".
                text = std::string("error: ") + (error ? error->message : "?");
                if (error) g_error_free(error);
            } else {
                text = resultText(value, evaluation->form);
                g_object_unref(value);
            }
            evaluation->then(text);
            // The Evaluation is freed only after `then` has run, since `then` lives inside it.
            delete evaluation;
        },
        new Evaluation{form, std::move(then)});
}

}  // namespace quillory::testing

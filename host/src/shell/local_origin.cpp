/*
 * Answers requests for the local scheme from the embedded asset table. Each served asset becomes a
 * WebKit response with its status, media type and headers; an asset that is not found becomes an
 * error. serveLocalOrigin registers the handler on the web context and marks the scheme secure and
 * CORS-enabled. The handler reads, on each request, the ApplicationState pointer it was registered
 * with.
 */
#include "shell/local_origin.h"

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/asset_request.h"
#include "shell/glib_ptr.h"

namespace quillory::shell {
namespace {

void serveLocalRequest(WebKitURISchemeRequest* request, gpointer data) {
    const auto* state = static_cast<const ApplicationState*>(data);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    auto response =
        core::serveAsset(state->context.assets, uri, kLocalOrigin, [](std::string_view line) {
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fflush(stderr);
        });
    if (!response) {
        const GErrorPtr error(g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "%s not found", uri));
        webkit_uri_scheme_request_finish_error(request, error.get());
        return;
    }

    // The body moves to the heap so the GBytes can point at it without copying; the free function
    // deletes the vector when the last reference to the bytes goes.
    auto* body = new std::vector<std::uint8_t>(std::move(response->body));
    const GBytesPtr bytes(g_bytes_new_with_free_func(
        body->data(), body->size(),
        [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, body));
    const GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
    // The stream and the response take their own references, so these smart pointers drop only
    // this function's.
    const GObjectPtr<WebKitURISchemeResponse> reply(webkit_uri_scheme_response_new(
        stream.get(), static_cast<gint64>(g_bytes_get_size(bytes.get()))));
    webkit_uri_scheme_response_set_status(reply.get(), response->status, nullptr);
    webkit_uri_scheme_response_set_content_type(reply.get(), response->mediaType.c_str());
    // The content type given above does not show in the response's headers; name it there too.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", response->mediaType.c_str());
    for (const auto& [name, value] : response->headers) {
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(reply.get(), headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, reply.get());
}

}  // namespace

void serveLocalOrigin(const ApplicationState& state) {
    const std::string scheme(kLocalScheme);
    // The registration takes a gpointer, hence the const_cast; the handler only reads the state.
    webkit_web_context_register_uri_scheme(state.webContext, scheme.c_str(), serveLocalRequest,
                                           const_cast<ApplicationState*>(&state), nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(state.webContext);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace quillory::shell

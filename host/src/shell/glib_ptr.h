#pragma once

// Ownership of GLib and GObject values: each pointer type releases what it holds with the call
// that its kind needs, and a scope guard runs a release that cannot be tied to one value.

#include <glib-object.h>

#include <memory>
#include <utility>

namespace quillory::shell {

struct GFreeDeleter {
    void operator()(gpointer p) const { g_free(p); }
};
struct GObjectDeleter {
    void operator()(gpointer p) const { g_object_unref(p); }
};
struct GErrorDeleter {
    void operator()(GError* e) const { g_error_free(e); }
};
struct GBytesDeleter {
    void operator()(GBytes* b) const { g_bytes_unref(b); }
};

// A string that GLib allocated (g_free).
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;
// One reference to a GObject (g_object_unref).
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;
using GBytesPtr = std::unique_ptr<GBytes, GBytesDeleter>;

// Runs `release` when the scope ends, unless dismissed first.
template <typename F>
class ScopeGuard {
public:
    explicit ScopeGuard(F release) : release_(std::move(release)) {}
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;
    ~ScopeGuard() {
        if (armed_) release_();
    }
    void dismiss() { armed_ = false; }

private:
    F release_;
    bool armed_ = true;
};

}  // namespace quillory::shell

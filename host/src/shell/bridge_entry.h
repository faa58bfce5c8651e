#pragma once

// The bridge's dispatch: every page message and every file drop of the shell lands here, on the
// main thread.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "shell/application.h"
#include "shell/page_messages.h"
#include "shell/window.h"

namespace quillory::shell {

// Receives every page message of a top document.
void handlePageMessage(Application& app, PageMessage message);

// Receives a request posted from a frame (kFrameMessageHandler): refused, naming the window and
// the address the frame gave as its own.
void handleFrameMessage(Application& app, PageMessage message);

// Receives the page-load notice of the top document of `window`, then at `pageUrl` (`body` the
// posted value as JSON text). Nothing answers it.
void handlePageLoadNotice(Application& app, const WindowHandle& window, const std::string& pageUrl,
                          const std::string& body);

// Receives the paths of files dropped on a window whose definition lets the shell take file
// drops; the bridge reports them to the window's page as an event.
void handleFileDrop(Application& app, const WindowHandle& window,
                    const std::vector<std::string>& paths);

// Sends the shell's event `event` with `payload` to the listeners of the page in `window` alone.
void emitToWindow(Application& app, const WindowHandle& window, std::string_view event,
                  nlohmann::json payload);

}  // namespace quillory::shell

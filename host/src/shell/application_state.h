#pragma once

// What the running application holds, shared by its lifecycle (application.cpp), its window
// factory and its local origin. The shell's own: an Application is the handle others get.

#include <memory>
#include <mutex>
#include <vector>

#include "core/bridge_events.h"
#include "shell/application.h"
#include "shell/main_loop.h"
#include "shell/window.h"

typedef struct _WebKitWebsiteDataManager WebKitWebsiteDataManager;
typedef struct _GMainLoop GMainLoop;

namespace quillory::shell {

struct ApplicationState {
    HostContext context;
    std::shared_ptr<MainLoopQueue> loop;
    core::bridge::EventHub events;

    mutable std::mutex windowsMutex;
    std::vector<std::shared_ptr<WindowRecord>> windows;  // open windows, creation order

    // Main thread only.
    WebKitWebsiteDataManager* dataManager = nullptr;
    WebKitWebContext* webContext = nullptr;
    GMainLoop* mainLoop = nullptr;
};

}  // namespace quillory::shell

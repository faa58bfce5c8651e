#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/embedded_assets.h"
#include "core/link_scope.h"
#include "shell/semver.h"
#include "shell/url.h"

namespace quillory::shell {

enum class Theme { System, Light, Dark };

// One window of the application: what the shell creates for it at start. Sizes are logical pixels;
// the physical size follows the monitor's scale factor.
struct WindowDefinition {
    std::string label;
    // Path relative to the local origin; "index.html" opens the origin root "/".
    std::string page = "index.html";
    // Native title; the shell's default title when not set.
    std::optional<std::string> title;
    double width = 800;
    double height = 600;
    std::optional<double> x;
    std::optional<double> y;
    bool center = false;
    std::optional<double> minWidth;
    std::optional<double> minHeight;
    std::optional<double> maxWidth;
    std::optional<double> maxHeight;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool fullscreen = false;
    bool focus = true;
    bool transparent = false;
    bool maximized = false;
    bool visible = true;
    bool decorations = true;
    bool alwaysOnTop = false;
    bool contentProtected = false;
    bool skipTaskbar = false;
    Theme theme = Theme::System;
    bool fileDropEnabled = true;
    std::optional<std::string> userAgent;
    std::optional<std::string> additionalBrowserArgs;
    // Settings of other desktop systems; kept at their defaults, no meaning on this one.
    std::string titleBarStyle = "Visible";
    bool hiddenTitle = false;
    std::optional<std::string> tabbingIdentifier;
    bool acceptFirstMouse = false;
};

// The page operations the host serves. There is one list, built into the bridge decoder and fixed
// at build (docs/allowlist.md); the configuration names it and nothing can widen it at run time.
enum class PageOperations { BuiltInAllowList };

// Which scheme the local origin's pages are served under on systems where that is a choice.
enum class PageOriginScheme { Https, Http };

// The application configuration, compiled in.
struct HostConfig {
    std::string productName;
    std::string version;
    std::string identifier;
    std::vector<std::string> packageAuthors;
    std::string packageDescription;
    std::vector<WindowDefinition> windows;
    std::vector<std::string> iconFiles;          // packaging only
    std::string builtPageFolder;                 // where the build takes the page files from
    std::optional<ParsedUrl> developmentServer;  // development builds only; never read here
    PageOriginScheme pageOriginScheme = PageOriginScheme::Https;
    std::optional<std::string> contentSecurityPolicy;
    std::optional<std::string> developmentContentSecurityPolicy;
    std::vector<std::string> remoteDomainsWithBridgeAccess;
    bool freezePrototype = false;
    bool pageInterfaceAsGlobal = false;
    // Empty: the system's web view runtime, no fixed runtime folder.
    std::optional<std::string> fixedRuntimeFolder;
    std::string linkOpenScope;  // regular expression an external link must match
    PageOperations pageOperations = PageOperations::BuiltInAllowList;
    bool trayIcon = false;
    bool updaterActive = false;
    std::map<std::string, std::string> pluginSettings;
};

// A picture in RGBA, 8 bits a channel, rows from the top.
struct Icon {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

struct PackageInfo {
    std::string name;
    SemanticVersion version;
    std::vector<std::string> authors;
    std::string description;
};

// Everything the shell's run operation takes.
struct HostContext {
    HostConfig config;
    core::EmbeddedAssetTable assets;
    Icon defaultWindowIcon;
    PackageInfo package;
    // The compiled form of config.linkOpenScope, made once with the context.
    core::LinkScope linkOpenScope;
};

}  // namespace quillory::shell

/*
 * Builds the compiled-in configuration and the context handed to the shell. hostConfig fills every
 * setting and two windows: a hidden, undecorated 1280 x 720 main window and a visible,
 * full-screen, transparent splash window. hostContext wraps that with the embedded page files, the
 * 16 x 16 default icon, package information drawn from the same constants, and the link-open scope
 * compiled from the config's pattern. Parses of constants go through constant, which aborts on
 * failure.
 */
#include "app/quillory_config.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "core/embedded_assets.h"
#include "core/link_scope.h"

namespace quillory::app {
namespace {

constexpr const char* kProductName = "Quillory";
constexpr const char* kVersion = "2.0.0";
constexpr const char* kIdentifier = "br.orvalis.quillory";
constexpr const char* kDescription = "Criador de roteiros para vídeos de divulgação";

// 16 x 16 RGBA, rows from the top.
constexpr std::uint8_t kDefaultIcon[] = {
#include "icons/default_icon_rgba.inc"
};
// 16 * 16 * 4 = 1024 bytes, so the included data must hold exactly 1024 values.
static_assert(sizeof kDefaultIcon == std::size_t{16} * 16 * 4);

// The parses below work on constants; a failure is a programming error.
template <typename T>
T constant(std::optional<T> parsed) {
    // Aborts instead of carrying on without a value.
    if (!parsed) std::abort();
    return std::move(*parsed);
}

}  // namespace

shell::HostConfig hostConfig() {
    shell::HostConfig config;
    config.productName = kProductName;
    config.version = kVersion;
    config.identifier = kIdentifier;
    config.packageAuthors = {"you"};
    config.packageDescription = kDescription;
    config.iconFiles = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                        "icons/icon.icns", "icons/icon.ico"};
    config.builtPageFolder = "../dist";
    config.developmentServer = constant(shell::ParsedUrl::parse("http://localhost:1420"));
    config.pageOriginScheme = shell::PageOriginScheme::Https;
    config.contentSecurityPolicy = std::nullopt;
    config.developmentContentSecurityPolicy = std::nullopt;
    config.remoteDomainsWithBridgeAccess = {};
    config.freezePrototype = false;
    config.pageInterfaceAsGlobal = false;
    config.fixedRuntimeFolder = std::nullopt;
    config.linkOpenScope = std::string(core::kLinkOpenPattern);
    config.pageOperations = shell::PageOperations::BuiltInAllowList;
    config.trayIcon = false;
    config.updaterActive = false;
    config.pluginSettings = {};

    shell::WindowDefinition main;
    main.label = "main";
    main.page = "index.html";
    main.title = "Quillory";
    main.width = 1280;
    main.height = 720;
    main.center = false;
    main.resizable = true;
    main.maximizable = true;
    main.minimizable = true;
    main.closable = true;
    main.fullscreen = false;
    main.focus = true;
    main.transparent = false;
    main.maximized = false;
    // Starts hidden; hostStartupTask shows it after closing the splash window.
    main.visible = false;
    main.decorations = false;
    main.alwaysOnTop = false;
    main.contentProtected = false;
    main.skipTaskbar = false;
    main.theme = shell::Theme::System;
    main.fileDropEnabled = true;

    shell::WindowDefinition splash;
    splash.label = "splashscreen";
    splash.page = "splashscreen.html";
    splash.title = std::nullopt;  // the shell's default title; the window shows none
    splash.width = 400;
    splash.height = 200;
    splash.center = false;
    splash.resizable = false;
    splash.maximizable = true;
    splash.minimizable = true;
    splash.closable = true;
    splash.fullscreen = true;
    splash.focus = true;
    splash.transparent = true;
    splash.maximized = false;
    splash.visible = true;
    splash.decorations = false;
    splash.alwaysOnTop = false;
    splash.contentProtected = false;
    splash.skipTaskbar = false;
    splash.theme = shell::Theme::System;
    splash.fileDropEnabled = true;

    config.windows = {main, splash};
    return config;
}

shell::HostContext hostContext() {
    shell::HostContext context;
    context.config = hostConfig();
    context.assets = core::builtAssetTable();  // nothing is decompressed here
    context.defaultWindowIcon.width = 16;
    context.defaultWindowIcon.height = 16;
    context.defaultWindowIcon.rgba.assign(std::begin(kDefaultIcon), std::end(kDefaultIcon));
    context.package.name = kProductName;
    // Parses the same kVersion string set in the config above.
    context.package.version = constant(shell::SemanticVersion::parse(kVersion));
    context.package.authors = {"you"};
    context.package.description = kDescription;
    // Compiled once here; a pattern that does not compile is a programming error and throws.
    context.linkOpenScope = core::LinkScope(context.config.linkOpenScope);
    return context;
}

}  // namespace quillory::app

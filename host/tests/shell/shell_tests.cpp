// The shell alone, under its own X server, with the fixture pages of pages/ (see shell_probe.cpp).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "report_lines.h"
#include "session.h"

namespace fs = std::filesystem;
using namespace quillory::testing;
using namespace std::chrono_literals;

namespace {

// One run of the probe; its output files stay in the build folder.
struct ProbeRun {
    // Starts the probe with the scenario arguments and sends its standard output and error to
    // `<name>.out` and `<name>.err` in the artefact folder. Because it runs in the session's
    // environment, two runs made with one session share that session's folders, which the storage
    // test depends on.
    ProbeRun(const DisplaySession& session, const std::vector<std::string>& args,
             const std::string& name)
        : out(artefactPath(QUILLORY_ARTEFACT_DIR, name + ".out")),
          err(artefactPath(QUILLORY_ARTEFACT_DIR, name + ".err")) {
        ProcessOptions options;
        options.argv = {QUILLORY_SHELL_PROBE};
        options.argv.insert(options.argv.end(), args.begin(), args.end());
        options.env = session.environment();
        options.stdoutPath = out;
        options.stderrPath = err;
        // The Process is built here, after its options are filled in, which is why it is held in
        // an optional; `finish` and `pid` are only used after this.
        process.emplace(options);
    }
    // `ASSERT_EQ(run.finish(), 0)` compares the optional with 0, so an empty result fails the same
    // way a non-zero exit code does.
    std::optional<int> finish(std::chrono::milliseconds timeout = 60s) {
        return process->wait(timeout);
    }
    // Re-reads the whole output file on each call, so a check repeated inside `waitFor` sees lines
    // the probe has written since the last try.
    ReportLines lines() const { return reportLines(readFile(out)); }
    std::string value(const std::string& key) const {
        const auto v = values(lines(), key);
        // "<missing>" makes a failed comparison show that the key never appeared, which an empty
        // string could not show apart from an empty value.
        return v.empty() ? std::string("<missing>") : v.front();
    }

    std::string out, err;
    std::optional<Process> process;
};

}  // namespace

TEST(ShellWindows, CreatedInListOrderBeforeSetupAndPostedOperationsRunInPostingOrder) {
    DisplaySession session("shell-windows");
    ProbeRun run(session, {"windows"}, "shell-windows");
    ASSERT_EQ(run.finish(), 0) << readFile(run.err);
    const auto lines = run.lines();

    // At setup every window exists, in the order of the list, with its page requested; only the
    // visible one is shown.
    const auto created = values(lines, "created");
    // Asserted rather than expected, because the loop below indexes `expected` by the position in
    // `created`.
    ASSERT_EQ(created.size(), 4u) << readFile(run.out);
    // index.html becomes the bare root of the origin, while the other pages keep their file name.
    // Only zeta is defined as visible, so only zeta is mapped at setup.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"zeta", "uri=quillory://localhost/ mapped=yes"},
        {"alpha", "uri=quillory://localhost/storage.html mapped=no"},
        {"mid", "uri=quillory://localhost/storage.html mapped=no"},
        {"beta", "uri=quillory://localhost/storage.html mapped=no"}};
    unsigned long previousXid = 0;
    for (std::size_t i = 0; i < created.size(); ++i) {
        std::istringstream in(created[i]);
        std::string label, xid, rest;
        in >> label >> xid;
        std::getline(in >> std::ws, rest);
        EXPECT_EQ(label, expected[i].first);
        EXPECT_EQ(rest, expected[i].second);
        // X gives a client's windows rising ids: the row of ids is the order of creation.
        const unsigned long id = std::stoul(xid.substr(xid.find('=') + 1));
        // Starting `previousXid` at 0 lets the first window pass with any positive id; each later
        // window must have a larger id than the one before it.
        EXPECT_GT(id, previousXid) << label;
        previousXid = id;
    }
    EXPECT_EQ(run.value("setup"), "labels=4");
    // One call shows that setup ran once for all four windows, not once per window.
    EXPECT_EQ(run.value("setup-calls"), "1");

    // The worker shows alpha, mid and beta, each time closing the window before it. It then closes
    // zeta a second time and closes beta. Because zeta is already gone, the repeat close adds no
    // line to either list, so the seven entries match exactly.
    const std::string order =
        "show alpha,close zeta,show mid,close alpha,show beta,close mid,close beta";
    EXPECT_EQ(run.value("posted"), order);
    EXPECT_EQ(run.value("carried-out"), order);
    // The probe calls `show` on a handle it kept after `run` has returned; the error's description
    // must name the EventLoopClosed kind.
    EXPECT_NE(run.value("post-after-end").find("EventLoopClosed("), std::string::npos)
        << run.value("post-after-end");
}

TEST(ShellStorage, LocalStorageSurvivesARestartWithTheSameDataFolder) {
    DisplaySession session("shell-storage");
    // The process id and the clock make the value unique, so a value stored by an earlier run
    // cannot satisfy the read below.
    const std::string value = "kept-" + std::to_string(getpid()) + "-" +
                              std::to_string(Clock::now().time_since_epoch().count());
    {
        ProbeRun write(session, {"storage", value}, "shell-storage-write");
        ASSERT_EQ(write.finish(), 0) << readFile(write.err);
        EXPECT_EQ(write.value("stored"), value);
    }
    {
        // With "-" the page stores nothing, so any value it reads must have been persisted by the
        // write run in the same session.
        ProbeRun read(session, {"storage", "-"}, "shell-storage-read");
        ASSERT_EQ(read.finish(), 0) << readFile(read.err);
        EXPECT_EQ(read.value("stored"), value);
    }
    // The folder name is the identifier that the probe's fixtureContext sets.
    const fs::path folder =
        fs::path(session.home.dataHome()) / "org.example.shellprobe" / "localstorage";
    EXPECT_TRUE(fs::is_directory(folder)) << folder;

    // Another data folder has nothing stored.
    DisplaySession fresh("shell-storage-fresh");
    // A session with its own folders reads "null", because the page returns `String()` of the
    // missing item.
    ProbeRun other(fresh, {"storage", "-"}, "shell-storage-fresh");
    ASSERT_EQ(other.finish(), 0) << readFile(other.err);
    EXPECT_EQ(other.value("stored"), "null");
}

TEST(ShellLocalOrigin, ModuleScriptsLoadAndARouteReloadGetsTheMainDocument) {
    DisplaySession session("shell-pages");
    ProbeRun run(session, {"pages"}, "shell-pages");
    ASSERT_EQ(run.finish(), 0) << readFile(run.err);

    // With exceptions turned off, text that is not JSON parses to a discarded value. `is_object`
    // is then false, so the assert prints the raw text instead of throwing.
    const auto modules = nlohmann::json::parse(run.value("modules"), nullptr, false);
    ASSERT_TRUE(modules.is_object()) << run.value("modules");
    EXPECT_EQ(modules["dep"], "static import");
    EXPECT_EQ(modules["lazy"], "dynamic import");
    EXPECT_EQ(modules["contentType"], "text/javascript");
    EXPECT_EQ(modules["allowOrigin"], "quillory://localhost");
    EXPECT_EQ(modules["origin"], "quillory://localhost");
    EXPECT_EQ(modules["secure"], true);

    const auto reload = nlohmann::json::parse(run.value("reload"), nullptr, false);
    ASSERT_TRUE(reload.is_object()) << run.value("reload");
    // The path stays /leads while the document is index, which shows the route was served with the
    // main document.
    EXPECT_EQ(reload["path"], "/leads");
    EXPECT_EQ(reload["doc"], "index");
    // The shell's script ran before the page's first one, with the window's label.
    EXPECT_EQ(reload["seenAtStart"], "reload");
    EXPECT_EQ(reload["label"], "reload");
    EXPECT_EQ(reload["handler"], "function");

    const std::string err = readFile(run.err);
    const std::string line = "Asset `leads` not found; fallback to leads.html\n";
    const auto first = err.find(line);
    EXPECT_NE(first, std::string::npos) << err;
    // Searching again from one past the first match must fail, so the fallback message is logged
    // exactly once.
    EXPECT_EQ(err.find(line, first + 1), std::string::npos) << err;
}

TEST(ShellDownloads, SavedByteForByteBesideEachOtherInACreatedFolder) {
    DisplaySession session("shell-download");
    const fs::path folder = fs::path(session.home.path()) / "not" / "yet" / "Downloads";
    session.home.setDownloadFolder(folder.string());
    // The folder and two of its parents do not exist yet, so the test also checks that the shell
    // creates them.
    ASSERT_FALSE(fs::exists(folder));

    // 65536 bytes from `(i * 7 + 3) % 251`: byte 0 is 3, byte 1 is 10, and byte 36 is 255 % 251 =
    // 4. Comparing byte for byte catches a truncated or altered save.
    std::string expected(65536, '\0');
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] = static_cast<char>((i * 7 + 3) % 251);

    ProbeRun run(session, {"download"}, "shell-download");
    const auto first = folder / "report.docx", second = folder / "report (1).docx";
    // Polls every 100ms for up to 30s. A file that is still being written does not equal
    // `expected` yet, so the wait continues until both saves are complete.
    const bool saved = waitFor(
        [&] {
            return readFile(first.string()) == expected && readFile(second.string()) == expected;
        },
        30s, 100ms);
    EXPECT_TRUE(saved) << readFile(run.err);
    std::vector<std::string> names;
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    // The sorted listing must hold exactly these two names, so a third file or any other file left
    // in the folder fails the test.
    EXPECT_EQ(names, (std::vector<std::string>{"report (1).docx", "report.docx"}));

    // The window is found by the probe's pid and the title "download", then closed through X. This
    // ends the loop, so the probe exits with 0.
    auto window = session.x11.find(run.process->pid(), "download");
    ASSERT_TRUE(window);
    ASSERT_TRUE(requestClose(session.display, window->id));
    EXPECT_EQ(run.finish(20s), 0) << readFile(run.err);
}

class ShellFileDrops : public ::testing::TestWithParam<bool> {};

// The shell's case drops twice: once moving in as a hand does, once at the first position, before
// the web view has the drag's data. Without the shell the web view opens the dropped file in place
// of the page; the synthetic drag does not always get that far, so that case may drop three times.
TEST_P(ShellFileDrops, AFileDroppedOnTheWindowLeavesThePageWhereItIsWhenTheShellTakesDrops) {
    const bool shellTakes = GetParam();
    const std::string name = shellTakes ? "shell-drop" : "shell-drop-webview";
    DisplaySession session(name);
    ProbeRun run(session, {"drop", shellTakes ? "shell" : "webview"}, name);
    // No drop is sent until the probe has reported that the page finished loading.
    ASSERT_TRUE(waitFor([&] { return run.value("loaded") == "yes"; }, 30s)) << readFile(run.err);
    auto window = session.x11.find(run.process->pid(), "drop");
    ASSERT_TRUE(window);

    const std::string file = session.home.path() + "/dropped.txt";
    std::ofstream(file) << "dropped\n";
    // Builds the drop helper's command: the optional "--quick", the window id, a point 40 pixels
    // in from the window's origin, and the file's URI. The result is true when `runCapture`
    // returns a value.
    auto dropFile = [&](bool quick) {
        std::vector<std::string> drop = {QUILLORY_XDND_DROP};
        if (quick) drop.push_back("--quick");
        for (const std::string& arg : {std::to_string(window->id), std::to_string(window->x + 40),
                                       std::to_string(window->y + 40), "file://" + file}) {
            drop.push_back(arg);
        }
        return runCapture(drop, {{"DISPLAY", session.display.display()}}).has_value();
    };
    // The first commit is drop.html itself, so a second commit means the web view navigated away
    // to the dropped file.
    auto navigated = [&] { return values(run.lines(), "committed").size() >= 2; };

    if (shellTakes) {
        // A fixed pause follows each drop. When the shell takes drops the expected outcome is that
        // nothing happens, and there is no event to wait for.
        for (bool quick : {false, true}) {
            EXPECT_TRUE(dropFile(quick)) << "the window did not take the drop; quick: " << quick;
            // What the web view does with a drop it gets, it has begun within this time.
            std::this_thread::sleep_for(1500ms);
        }
    } else {
        // Up to three drops, stopping early once a second commit has been reported.
        for (int attempt = 0; attempt < 3 && !navigated(); ++attempt) {
            dropFile(false);
            waitFor(navigated, 5s);
        }
    }
    ASSERT_TRUE(requestClose(session.display, window->id));
    ASSERT_EQ(run.finish(20s), 0) << readFile(run.err);

    if (shellTakes) {
        // When the shell takes drops there must be exactly one commit, and the page must still be
        // drop.html at close.
        EXPECT_EQ(values(run.lines(), "committed"),
                  std::vector<std::string>{"quillory://localhost/drop.html"});
        EXPECT_EQ(run.value("final-uri"), "quillory://localhost/drop.html");
    } else {
        EXPECT_EQ(run.value("final-uri"), "file://" + file);
    }
}

// Names the two instances Shell and WebView instead of the default numeric suffixes.
INSTANTIATE_TEST_SUITE_P(Who, ShellFileDrops, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "Shell" : "WebView"; });

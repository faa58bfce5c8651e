// Shell parts that need no display.
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <thread>

#include "shell/application.h"
#include "shell/downloads.h"
#include "shell/main_loop.h"
#include "shell/semver.h"
#include "shell/worker_pool.h"

namespace fs = std::filesystem;
using namespace quillory::shell;
using namespace std::chrono_literals;

// Each '/' becomes '_'. Empty, "." and ".." become "download". Number 0 leaves the name as it is.
// The number goes before the last extension only, so "archive.tar.gz" gives "archive.tar (1).gz".
// A name whose only dot is the leading one, such as ".profile", gets the number at its end.
TEST(DownloadNames, PathSeparatorsBecomeHarmlessAndNumbersGoBeforeTheExtension) {
    const struct {
        const char* suggested;
        const char* safe;
        const char* first;
        const char* second;
    } cases[] = {
        {"report.docx", "report.docx", "report (1).docx", "report (2).docx"},
        {"a/b/c.docx", "a_b_c.docx", "a_b_c (1).docx", "a_b_c (2).docx"},
        {"../../etc/passwd", ".._.._etc_passwd", ".._.._etc_passwd (1)", ".._.._etc_passwd (2)"},
        {"README", "README", "README (1)", "README (2)"},
        {".profile", ".profile", ".profile (1)", ".profile (2)"},
        {"archive.tar.gz", "archive.tar.gz", "archive.tar (1).gz", "archive.tar (2).gz"},
        {"", "download", "download (1)", "download (2)"},
        {"..", "download", "download (1)", "download (2)"},
        {".", "download", "download (1)", "download (2)"},
    };
    for (const auto& c : cases) {
        const std::string safe = safeDownloadName(c.suggested);
        EXPECT_EQ(safe, c.safe) << c.suggested;
        EXPECT_EQ(numberedName(safe, 0), c.safe);
        EXPECT_EQ(numberedName(safe, 1), c.first);
        EXPECT_EQ(numberedName(safe, 2), c.second);
    }
}

TEST(DownloadNames, ReservationCreatesTheFolderAndNeverTakesAnExistingName) {
    char base[] = "/tmp/quillory-downloads-XXXXXX";
    // mkdtemp replaces the X's to create a fresh folder; the folder under test lies two levels
    // below it and does not exist yet.
    ASSERT_TRUE(mkdtemp(base));
    const fs::path folder = fs::path(base) / "missing" / "Downloads";

    const auto first = reserveDownloadPath(folder, "report.docx");
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (folder / "report.docx").string());
    EXPECT_TRUE(fs::is_regular_file(*first));
    // The reserved name exists as an empty regular file as soon as the call returns.
    EXPECT_EQ(fs::file_size(*first), 0u);

    // An existing file keeps its bytes; the next names are taken in turn.
    std::ofstream(folder / "report (1).docx") << "mine";
    const auto second = reserveDownloadPath(folder, "report.docx");
    ASSERT_TRUE(second);
    // report.docx was taken by the first reservation and "report (1).docx" by the file just
    // written, so the reservation moves on to "(2)".
    EXPECT_EQ(*second, (folder / "report (2).docx").string());
    std::ifstream kept(folder / "report (1).docx");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "mine");

    const auto traversal = reserveDownloadPath(folder, "../outside.docx");
    ASSERT_TRUE(traversal);
    // "../" is made harmless by the safe name, so the file lands directly in the folder and not in
    // its parent.
    EXPECT_EQ(fs::path(*traversal).parent_path(), folder);

    // A folder that cannot be made is an error, not a file elsewhere.
    std::ofstream(fs::path(base) / "plain-file") << "x";
    std::string error;
    // The parent is a regular file, so the folder cannot be created; the call returns an empty
    // result and fills `error`.
    EXPECT_FALSE(reserveDownloadPath(fs::path(base) / "plain-file" / "sub", "a.docx", &error));
    EXPECT_FALSE(error.empty());

    // Skipped if an assert above failed, leaving the temporary folder behind.
    fs::remove_all(base);
}

TEST(SemanticVersionParse, AcceptsValidVersionsOnly) {
    const auto v = SemanticVersion::parse("2.0.0");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->major, 2u);
    EXPECT_EQ(v->minor, 0u);
    EXPECT_EQ(v->patch, 0u);
    EXPECT_EQ(v->toString(), "2.0.0");

    const auto full = SemanticVersion::parse("1.10.3-rc.1+build.7");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->preRelease, "rc.1");
    EXPECT_EQ(full->build, "build.7");
    EXPECT_EQ(full->toString(), "1.10.3-rc.1+build.7");

    // Rejected cases include missing or extra parts, leading zeros, non-digits, an empty
    // pre-release or build part, a numeric pre-release with a leading zero, and a "v" prefix.
    for (const char* bad : {"", "2", "2.0", "2.0.0.0", "02.0.0", "2.0.x", "2.0.0-", "2.0.0-01",
                            "2.0.0+", "v2.0.0", "2..0", "-1.0.0"}) {
        EXPECT_FALSE(SemanticVersion::parse(bad)) << bad;
    }
}

TEST(LocalOrigin, PagesJoinTheOriginAndIndexIsItsRoot) {
    EXPECT_EQ(pageUrl("index.html"), "quillory://localhost/");
    EXPECT_EQ(pageUrl("splashscreen.html"), "quillory://localhost/splashscreen.html");
    EXPECT_EQ(pageUrl("sub/page.html"), "quillory://localhost/sub/page.html");
}

TEST(Workers, AtLeastTwoRunAtOnceAndAThrowingTaskEndsOnlyItself) {
    // The pool holds at least two workers, and at least as many as the hardware threads.
    EXPECT_GE(workerPool().size(), std::max(2u, std::thread::hardware_concurrency()));

    // Two tasks that each wait for the other can only finish on two workers.
    std::mutex m;
    std::condition_variable cv;
    int arrived = 0;
    auto meet = [&] {
        std::unique_lock lock(m);
        ++arrived;
        cv.notify_all();
        // Each task waits up to 5s for both to arrive and returns false on timeout. With one
        // worker, the second task could not start while the first was waiting, so the first would
        // time out.
        return cv.wait_for(lock, 5s, [&] { return arrived >= 2; });
    };
    std::atomic<bool> a{false}, b{false};
    auto fa = spawn([&] { a = meet(); });
    auto fb = spawn([&] { b = meet(); });
    fa.get();
    fb.get();
    EXPECT_TRUE(a && b);

    auto failing = spawn([] { throw std::runtime_error("task failure"); });
    // The task's exception reaches the caller through `get`; the next spawn still runs, which
    // shows the failure ended only that task.
    EXPECT_THROW(failing.get(), std::runtime_error);
    std::atomic<bool> ran{false};
    spawn([&] { ran = true; }).get();
    EXPECT_TRUE(ran);
}

TEST(MainLoopPosts, CarriedOutInPostingOrderAndRefusedOnceTheLoopHasEnded) {
    auto queue = MainLoopQueue::create();  // this thread is the main loop's
    EXPECT_TRUE(queue->onMainThread());
    std::vector<int> seen;
    std::atomic<bool> failed{false};
    constexpr int kPosts = 2000;
    std::thread poster([&] {
        EXPECT_FALSE(queue->onMainThread());
        for (int i = 0; i < kPosts; ++i) {
            // `post` returns an optional error; any engaged result while the loop is open counts
            // as a failure.
            if (queue->post([&seen, i] { seen.push_back(i); })) failed = true;
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (static_cast<int>(seen.size()) < kPosts && std::chrono::steady_clock::now() < deadline) {
        // Runs one non-blocking iteration of the default GLib context, which carries out queued
        // posts on this thread, until all 2000 are seen or 20s pass.
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::yield();
    }
    poster.join();
    EXPECT_FALSE(failed);
    ASSERT_EQ(static_cast<int>(seen.size()), kPosts);
    for (int i = 0; i < kPosts; ++i) ASSERT_EQ(seen[i], i);

    queue->close();
    // After `close`, a post is refused with an error of kind EventLoopClosed instead of being
    // queued.
    const auto refused = queue->post([] {});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind, "EventLoopClosed");
}

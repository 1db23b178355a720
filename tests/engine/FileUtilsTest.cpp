/*
 * Checks FileUtils against real files in a temporary folder: path lookup, folder and file
 * operations, whole-file reads and writes, saves replaced by way of a temporary file, and plist
 * reading. The tests share one FileUtils instance, so the writable path, the search paths and the
 * rename hook are common state, and a test sets the ones it relies on itself. Crashes and failing
 * writes are staged in forked children, which die in the hook that runs before the rename or
 * answer through their exit code. The parent then compares what is left on disk with what was
 * there before.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "tests/engine/TemporaryFolder.h"
#include "tests/engine/ValuePrinting.h"
#include "tests/support/LogCapture.h"

using engine::FileUtils;
using engine::PlistStatus;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using testing_support::LogCapture;
using testing_support::TemporaryFolder;

namespace fs = std::filesystem;

namespace {

// A setting made through this instance in a forked child changes the child's copy of memory alone,
// so hooks set there need no undoing in the parent.
FileUtils& files() {
    return *FileUtils::getInstance();
}

// Lists direct entries only, names with a leading dot included, so a forgotten temporary file
// shows up. The order is unspecified, so a caller that expects several names must sort them first.
std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    return names;
}

// Runs `work` in a child process and answers how the child ended: its exit code, or 128 plus
// the signal that ended it.
template <class Work>
int inChildProcess(Work work) {
    const pid_t child = ::fork();
    if (child == 0) {
        // `work` may end the child itself with its own exit code. If it returns, `_exit` stops the
        // child here; otherwise it would go back into the test runner and carry on with the tests
        // as a second process.
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that raises SIGKILL, signal 9, gives 128 + 9 = 137; one whose `work` simply returns
    // gives 0.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// The contents already on disk when a later write is cut off or fails; they must survive it
// unchanged.
const ValueMap kOldSave{{"1", Value(true)}, {"name", Value("old")}};

}  // namespace

TEST(FileUtilsPaths, WritablePathEndsInASlash) {
    TemporaryFolder folder;
    files().setWritablePath(folder.path() + "saves");
    EXPECT_EQ(files().getWritablePath(), folder.path() + "saves/");
    // The temporary folder's own path already ends in a slash, so this half checks that a second
    // one is not added.
    files().setWritablePath(folder.path());
    EXPECT_EQ(files().getWritablePath(), folder.path());
}

TEST(FileUtilsPaths, FullPathForFilename) {
    TemporaryFolder folder;
    folder.put("data/first/shared.plist", "first");
    folder.put("data/second/shared.plist", "second");
    folder.put("data/second/only-second.plist", "x");
    folder.put("data/second/sources/atlas0.plist", "x");
    folder.put("writable/save.plist", "x");
    files().setWritablePath(folder.file("writable"));
    // One folder is given without a trailing slash and one with it, and both must join correctly
    // with a name. The order counts too: shared.plist is in both folders, and the one listed first
    // must win.
    files().setSearchPaths({folder.file("data/first"), folder.file("data/second/")});

    struct Case {
        std::string name;
        std::string expected;
    };
    // A relative name is tried in each search path, subfolders in the name included. An absolute
    // name comes back as it is if the file exists. Whatever is not found gives an empty string.
    const Case cases[] = {
        {"shared.plist", folder.file("data/first/shared.plist")},
        {"only-second.plist", folder.file("data/second/only-second.plist")},
        {"sources/atlas0.plist", folder.file("data/second/sources/atlas0.plist")},
        {"nowhere.plist", ""},
        {"save.plist", ""},  // the writable folder is not searched
        {"", ""},
        {folder.file("writable/save.plist"), folder.file("writable/save.plist")},
        {folder.file("writable/missing.plist"), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files().fullPathForFilename(c.name), c.expected) << "name \"" << c.name << "\"";
    }
    EXPECT_EQ(files().getSearchPaths().size(), 2u);
    files().addSearchPath(folder.file("data/first"));
    EXPECT_EQ(files().getSearchPaths().size(), 2u) << "a search path is added once";
}

TEST(FileUtilsFiles, ExistenceFoldersRemovalAndRename) {
    TemporaryFolder folder;
    const std::string deep = folder.file("a/b/c");
    // Neither a nor a/b exists yet, so the call has to make the whole chain of folders.
    EXPECT_TRUE(files().createDirectory(deep));
    EXPECT_TRUE(files().isDirectoryExist(deep));
    // The two existence checks exclude each other: a folder is not a file here, and the file put
    // below is not a folder.
    EXPECT_FALSE(files().isFileExist(deep));
    EXPECT_TRUE(files().createDirectory(deep)) << "an existing folder is fine";

    folder.put("a/b/c/file.txt", "x");
    EXPECT_TRUE(files().isFileExist(folder.file("a/b/c/file.txt")));
    EXPECT_FALSE(files().isDirectoryExist(folder.file("a/b/c/file.txt")));

    // The target is in another folder, so this is a move and not just a new name.
    EXPECT_TRUE(files().renameFile(folder.file("a/b/c/file.txt"), folder.file("a/moved.txt")));
    EXPECT_FALSE(files().isFileExist(folder.file("a/b/c/file.txt")));
    EXPECT_EQ(TemporaryFolder::read(folder.file("a/moved.txt")), "x");
    {
        LogCapture log;
        EXPECT_FALSE(files().renameFile(folder.file("a/none.txt"), folder.file("a/other.txt")));
        EXPECT_TRUE(log.contains("cannot rename"));
    }

    EXPECT_TRUE(files().removeFile(folder.file("a/moved.txt")));
    EXPECT_FALSE(files().isFileExist(folder.file("a/moved.txt")));
    EXPECT_TRUE(files().removeFile(folder.file("a/moved.txt"))) << "removing a missing file is not an error";

    // The folder a still holds b/c, so the removal has to work on a tree that is not empty.
    EXPECT_TRUE(files().removeDirectory(folder.file("a")));
    EXPECT_FALSE(files().isDirectoryExist(folder.file("a")));
    EXPECT_TRUE(files().removeDirectory(folder.file("a"))) << "removing a missing folder is not an error";
}

TEST(FileUtilsFiles, RemovingATreeNeverFollowsALinkOutOfIt) {
    TemporaryFolder folder;
    folder.put("keep/precious.txt", "mine");
    folder.put("tree/inner/file.txt", "x");
    // The link points at a folder outside the tree. A recursive delete that went through it would
    // empty keep, so only the link itself may go.
    fs::create_directory_symlink(folder.file("keep"), folder.file("tree/inner/link"));
    EXPECT_TRUE(files().removeDirectory(folder.file("tree")));
    EXPECT_FALSE(fs::exists(folder.file("tree")));
    EXPECT_EQ(TemporaryFolder::read(folder.file("keep/precious.txt")), "mine");
}

TEST(FileUtilsFiles, WholeFileReadsAndWrites) {
    TemporaryFolder folder;
    // The explicit length of 5 keeps what follows the embedded zero byte. Code that treated the
    // contents as a C string would stop after the "a", and the 0xff byte is not valid UTF-8, so
    // the comparison also catches text conversion.
    const std::string bytes("a\0b\xff\n", 5);
    ASSERT_TRUE(
        files().writeDataToFile(std::vector<uint8_t>(bytes.begin(), bytes.end()), folder.file("bin")));
    EXPECT_EQ(files().getStringFromFile(folder.file("bin")), bytes);
    const std::vector<uint8_t> data = files().getDataFromFile(folder.file("bin"));
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);

    ASSERT_TRUE(files().writeStringToFile("", folder.file("empty")));
    // A missing file reads as an empty string as well, so only this check proves that the empty
    // file was really created.
    EXPECT_TRUE(files().isFileExist(folder.file("empty")));
    EXPECT_EQ(files().getStringFromFile(folder.file("empty")), "");

    files().setSearchPaths({folder.path()});
    EXPECT_EQ(files().getStringFromFile("bin"), bytes) << "relative names resolve through the search paths";
    EXPECT_EQ(files().getStringFromFile("missing"), "");
    EXPECT_TRUE(files().getDataFromFile("missing").empty());
    EXPECT_EQ(files().getStringFromFile(folder.path()), "") << "a folder reads as empty";
}

TEST(FileUtilsAtomicWrite, ReplacesTheOldFileAndLeavesNoTemporaryFile) {
    TemporaryFolder folder;
    const std::string path = folder.file("flagData.plist");
    ASSERT_TRUE(files().writeToFile(kOldSave, path));
    const ValueMap newSave{{"1", Value(true)}, {"2", Value(true)}};
    ASSERT_TRUE(files().writeToFile(newSave, path));
    // The new save has no "name" entry, so equality also shows that the old contents were replaced
    // and not merged.
    EXPECT_EQ(Value(files().getValueMapFromFile(path)), Value(newSave));
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"flagData.plist"});
}

TEST(FileUtilsAtomicWrite, TheTemporaryFileLivesInTheSameFolder) {
    TemporaryFolder folder;
    const std::string path = folder.file("sub/save.plist");
    files().createDirectory(folder.file("sub"));
    std::string seen;
    // The hook receives the path of the temporary file just before the rename. The folder matters
    // because a rename replaces its target in one step only within a file system; across two of
    // them it fails.
    files().setBeforeRenameHookForTesting([&](const std::string& temporary) { seen = temporary; });
    EXPECT_TRUE(files().writeStringToFile("x", path));
    // The hook refers to the local `seen` but is held by the shared instance, so it must be
    // cleared before this test returns, or a later write would use a dead variable.
    files().setBeforeRenameHookForTesting(nullptr);
    EXPECT_EQ(fs::path(seen).parent_path(), fs::path(path).parent_path());
    EXPECT_NE(seen, path);
}

TEST(FileUtilsAtomicWrite, AWriterKilledBeforeTheRenameLeavesTheOldFileWhole) {
    TemporaryFolder folder;
    const std::string path = folder.file("itemData.plist");
    ASSERT_TRUE(files().writeToFile(kOldSave, path));
    const std::string oldBytes = TemporaryFolder::read(path);

    const int ended = inChildProcess([&] {
        // SIGKILL cannot be caught, so the child gets no chance to clean up. It dies with the new
        // contents in the temporary file and the rename still to come.
        files().setBeforeRenameHookForTesting([](const std::string&) { ::raise(SIGKILL); });
        ValueMap bigger = kOldSave;
        // The keys run from 0 to 499, and "1" is already in the old save, so the map ends with 501
        // entries. The result is far longer than the old file, and even a partial overwrite would
        // show in the byte comparison below.
        for (int i = 0; i < 500; ++i)
            bigger[std::to_string(i)] = Value(true);
        files().writeToFile(bigger, path);
    });
    EXPECT_EQ(ended, 128 + SIGKILL);
    EXPECT_EQ(TemporaryFolder::read(path), oldBytes);
    EXPECT_EQ(Value(files().getValueMapFromFile(path)), Value(kOldSave));
}

// Writers killed before their rename leave temporary files; the next write or load of the same
// save removes them, and nothing else: other saves' temporaries, names that only look alike,
// folders, links and a write still in progress stay.
TEST(FileUtilsAtomicWrite, KilledWritesLeaveNothingBehindOnceTheSaveIsWrittenOrLoaded) {
    // The two rounds differ in what sets off the sweep, a write of the save or a load of it; each
    // starts in a fresh folder.
    for (const bool byWrite : {true, false}) {
        TemporaryFolder folder;
        const std::string path = folder.file("flagData.plist");
        // Each child dies before its rename, so flagData.plist itself never appears here. That is
        // why the load round below expects the status Missing.
        for (int kill = 0; kill < 3; ++kill) {
            const int ended = inChildProcess([&] {
                files().setBeforeRenameHookForTesting([](const std::string&) { ::raise(SIGKILL); });
                files().writeToFile(kOldSave, path);
            });
            ASSERT_EQ(ended, 128 + SIGKILL);
        }
        ASSERT_EQ(namesIn(folder.path()).size(), 1u) << "each killed write swept the one before";
        // These two names fit the pattern, with six letters or digits after "tmp-". With the file
        // left by the last killed child they make the three removals counted below.
        folder.put(".flagData.plist.tmp-Old123", "stale");
        folder.put(".flagData.plist.tmp-old456", "stale");

        const std::string outside = folder.put("outside/target", "theirs");
        // Each entry misses being a leftover of this save in one way: another save's name, a
        // suffix of the wrong length or with a wrong character, no leading dot, a folder, a link
        // or a held lock. The link is only named here and created just below.
        const std::vector<std::string> kept = {
            folder.put(".itemData.plist.tmp-Ab3dE9", "another save's"),
            folder.put(".flagData.plist.tmp-Ab3dE", "five characters"),
            folder.put(".flagData.plist.tmp-Ab3dE9x", "seven characters"),
            folder.put(".flagData.plist.tmp-Ab-dE9", "not from mkstemp"),
            folder.put("flagData.plist.tmp-Ab3dE9", "no leading dot"),
            folder.put(".flagData.plist.tmp-Dir123/inside", "a folder"),
            folder.file(".flagData.plist.tmp-Link12"),
            folder.put(".flagData.plist.tmp-Busy12", "a write in progress"),
        };
        fs::create_symlink(outside, folder.file(".flagData.plist.tmp-Link12"));
        // The lock belongs to this one opening of the file, so a second opening conflicts with it
        // even within the same process, just as one from another process would. The descriptor
        // must stay open until the sweep has run, because closing it gives up the lock.
        const int busy = ::open(folder.file(".flagData.plist.tmp-Busy12").c_str(), O_RDONLY);
        ASSERT_EQ(::flock(busy, LOCK_EX), 0);

        // The killed writes happened in children, so in the write round this is the present
        // process's first write beside the save, which is the one that sweeps.
        LogCapture log;
        if (byWrite)
            ASSERT_TRUE(files().writeToFile(kOldSave, path));
        else
            EXPECT_EQ(files().readPlist(path).status, PlistStatus::Missing);
        ::close(busy);
        EXPECT_EQ(log.count("left by a write that did not finish"), 3) << (byWrite ? "write" : "load");
        std::vector<std::string> expected = {"outside"};
        // Reduces each path to its first part below the folder, as `namesIn` lists only that
        // level: .flagData.plist.tmp-Dir123/inside becomes .flagData.plist.tmp-Dir123.
        for (const std::string& file : kept)
            expected.push_back(fs::path(file).lexically_relative(folder.path()).begin()->string());
        if (byWrite)
            expected.push_back("flagData.plist");
        std::vector<std::string> names = namesIn(folder.path());
        std::sort(names.begin(), names.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected) << (byWrite ? "write" : "load");
        // Removing through the link would have hit this file, so its contents are checked as well
        // as the link's name.
        EXPECT_EQ(TemporaryFolder::read(outside), "theirs");
    }
}

TEST(FileUtilsAtomicWrite, AFailedWriteLeavesTheOldFileAndReportsFalse) {
    TemporaryFolder folder;
    const std::string path = folder.file("recordData.plist");
    ASSERT_TRUE(files().writeToFile(kOldSave, path));
    const std::string oldBytes = TemporaryFolder::read(path);

    // The file-size limit makes the write itself fail half way.
    const int ended = inChildProcess([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        // Going past the limit raises SIGXFSZ, which kills a process by default; with the signal
        // ignored, the write call returns an error instead. The limit is set in a child because a
        // lowered hard limit cannot be raised again without privileges and would hold for the rest
        // of the test run.
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        LogCapture log;
        // The data is 4096 bytes against a limit of 16, so the write cannot complete. An assertion
        // that failed here would be lost with the child, so the outcome travels in the exit code.
        const bool written = files().writeStringToFile(std::string(4096, 'x'), path);
        ::_exit(!written && log.contains("cannot write") ? 0 : 1);
    });
    EXPECT_EQ(ended, 0) << "the write must fail with a log line";
    EXPECT_EQ(TemporaryFolder::read(path), oldBytes);
    // Unlike a killed writer, one that sees its write fail is still running and must remove its
    // own temporary file.
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"recordData.plist"});
}

TEST(FileUtilsAtomicWrite, WritesThatCannotHappenReportFalse) {
    TemporaryFolder folder;
    folder.put("folder/inside.txt", "x");
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"missing folder", folder.file("missing/save.plist")},
        {"a folder in the way", folder.file("folder")},
        {"a folder path", folder.file("folder/")},
        {"empty path", ""},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(files().writeStringToFile("data", c.path)) << c.name;
        // Only the presence of a log line is checked, not its wording.
        EXPECT_FALSE(log.lines().empty()) << c.name;
    }
    // The folder that stood in the way must keep its contents, and no temporary file may be left
    // inside it, which a path ending in a slash could otherwise lead to.
    EXPECT_EQ(TemporaryFolder::read(folder.file("folder/inside.txt")), "x");
    EXPECT_EQ(namesIn(folder.file("folder")), std::vector<std::string>{"inside.txt"});
}

TEST(FileUtilsPlist, ReadStatusTellsMissingFromUnreadable) {
    TemporaryFolder folder;
    const std::string good = folder.put("good.plist", engine::Plist::serialize(kOldSave));
    const std::string array = folder.put("array.plist", engine::Plist::serialize(ValueVector{Value(1)}));
    const std::string broken = folder.put("broken.plist", "<plist><dict><key>a</key>");

    struct Case {
        const char* name;
        std::string path;
        Value::Type expectedRoot;
        PlistStatus status;
        bool logs;
    };
    // An expected root of NONE accepts either kind: the same array file is Ok with NONE and
    // Unreadable with MAP. Missing is the one failure that logs nothing, so a caller can treat a
    // save that is not there yet as normal.
    const Case cases[] = {
        {"dictionary", good, Value::Type::NONE, PlistStatus::Ok, false},
        {"dictionary as a map", good, Value::Type::MAP, PlistStatus::Ok, false},
        {"array", array, Value::Type::NONE, PlistStatus::Ok, false},
        {"array as a map", array, Value::Type::MAP, PlistStatus::Unreadable, true},
        {"dictionary as a vector", good, Value::Type::VECTOR, PlistStatus::Unreadable, true},
        {"truncated", broken, Value::Type::NONE, PlistStatus::Unreadable, true},
        {"missing", folder.file("missing.plist"), Value::Type::NONE, PlistStatus::Missing, false},
        {"a folder", folder.path(), Value::Type::NONE, PlistStatus::Unreadable, true},
    };
    for (const Case& c : cases) {
        LogCapture log;
        const engine::PlistReadResult result = files().readPlist(c.path, c.expectedRoot);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(!log.lines().empty(), c.logs) << c.name;
        // A failed read must not hand out anything, not even a well-formed value whose root is of
        // the wrong kind.
        if (c.status != PlistStatus::Ok) {
            EXPECT_TRUE(result.value.isNull()) << c.name;
        }
    }
}

TEST(FileUtilsPlist, GettersAnswerEmptyForEveryFault) {
    TemporaryFolder folder;
    const std::string map = folder.put("map.plist", engine::Plist::serialize(kOldSave));
    const std::string array = folder.put("array.plist", engine::Plist::serialize(ValueVector{Value(1)}));
    const std::string broken = folder.put("broken.plist", "not a plist");

    EXPECT_EQ(Value(files().getValueMapFromFile(map)), Value(kOldSave));
    EXPECT_EQ(Value(files().getValueVectorFromFile(array)), Value(ValueVector{Value(1)}));
    // A wrong root, malformed text and a missing file all give the same empty container. A caller
    // that has to tell them apart needs `readPlist` and its status.
    for (const std::string& path : {array, broken, folder.file("missing.plist")}) {
        EXPECT_TRUE(files().getValueMapFromFile(path).empty()) << path;
    }
    for (const std::string& path : {map, broken, folder.file("missing.plist")}) {
        EXPECT_TRUE(files().getValueVectorFromFile(path).empty()) << path;
    }
    EXPECT_EQ(TemporaryFolder::read(broken), "not a plist") << "reading never changes the file";

    files().setSearchPaths({folder.path()});
    EXPECT_EQ(Value(files().getValueMapFromFile("map.plist")), Value(kOldSave));
}

TEST(FileUtilsPlist, VectorFilesRoundTrip) {
    TemporaryFolder folder;
    // Puts the text "4" beside the number 3 and a nested map, so that the round trip covers
    // numbers, text and nesting.
    const ValueVector items{Value(3), Value("4"), Value(ValueMap{{"id", Value(5)}})};
    ASSERT_TRUE(files().writeValueVectorToFile(items, folder.file("items.plist")));
    EXPECT_EQ(Value(files().getValueVectorFromFile(folder.file("items.plist"))), Value(items));
}

TEST(FileUtilsPlist, FixtureFilesThroughTheSearchPaths) {
    TemporaryFolder folder;
    files().setSearchPaths({std::string(ESCAPE_FIXTURES_DIR) + "/plist"});
    struct Case {
        const char* name;
        PlistStatus status;
        Value::Type root;
    };
    const Case cases[] = {
        {"every-form.plist", PlistStatus::Ok, Value::Type::MAP},
        {"item-list.plist", PlistStatus::Ok, Value::Type::VECTOR},
        {"malformed.plist", PlistStatus::Unreadable, Value::Type::NONE},
        {"truncated.plist", PlistStatus::Unreadable, Value::Type::NONE},
        {"text-root.plist", PlistStatus::Unreadable, Value::Type::NONE},
        {"no-such-file.plist", PlistStatus::Missing, Value::Type::NONE},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // Called without an expected root, which lets both a dictionary and an array through. The
        // relative name is resolved through the search path set above.
        const engine::PlistReadResult result = files().readPlist(c.name);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.value.getType(), c.root) << c.name;
        EXPECT_EQ(log.contains("Plist: cannot read"), c.status == PlistStatus::Unreadable) << c.name;
    }
    const ValueMap every = files().getValueMapFromFile("every-form.plist");
    EXPECT_EQ(valueAt(every, "text"), Value("Tindlewick & the <clock>"));
    // The number is above 2147483647, the largest signed 32-bit value, so it has to be kept and
    // read as 64 bits.
    EXPECT_EQ(valueAt(every, "epoch").asInt64(), 4102444800);
    EXPECT_EQ(valueAt(every, "whole real"), Value(3.0));
    EXPECT_EQ(valueAt(every, "list").at(1).asInt(), 2) << "an item list element may be decimal text";
}

TEST(FileUtilsAtomicWrite, TheWritableFolderIsMadeOnTheFirstWriteIntoIt) {
    TemporaryFolder folder;
    files().setWritablePath(folder.file("fresh/install"));
    EXPECT_FALSE(fs::exists(folder.file("fresh")));
    // Both fresh and fresh/install are missing, so the write has to make two levels before it can
    // create its temporary file.
    EXPECT_TRUE(files().writeToFile(kOldSave, files().getWritablePath() + "flagData.plist"));
    EXPECT_EQ(Value(files().getValueMapFromFile(folder.file("fresh/install/flagData.plist"))),
              Value(kOldSave));
    LogCapture log;
    EXPECT_FALSE(files().writeToFile(kOldSave, files().getWritablePath() + "sub/flagData.plist"))
        << "only the writable folder itself is made";

    // Takes the folder away after a successful write. Code that merely remembered having made it
    // once would fail on the next write.
    fs::remove_all(folder.file("fresh"));
    EXPECT_TRUE(files().writeToFile(kOldSave, files().getWritablePath() + "flagData.plist"))
        << "a writable folder removed since is made again";
    EXPECT_TRUE(fs::exists(folder.file("fresh/install/flagData.plist")));
}

// A process sweeps beside a save on its first write there and on every load of it. What a killed
// writer leaves is therefore gone before the next process writes the save, and whenever it is
// loaded; a forked child counts as a process of its own.
TEST(FileUtilsAtomicWrite, ALaterProcessSweepsOnItsFirstWriteAndEveryLoadSweeps) {
    TemporaryFolder folder;
    const std::string path = folder.file("flagData.plist");
    // Leaves one stale temporary file beside the whole save, hence two names. An ASSERT that fails
    // in here returns from the lambda only, not from the test.
    const auto killedWrite = [&] {
        const int ended = inChildProcess([&] {
            files().setBeforeRenameHookForTesting([](const std::string&) { ::raise(SIGKILL); });
            files().writeToFile(kOldSave, path);
        });
        ASSERT_EQ(ended, 128 + SIGKILL);
        ASSERT_EQ(namesIn(folder.path()).size(), 2u) << "the killed write left its temporary file";
    };
    // This is the present process's first write beside the save, so its sweep on writing is used
    // up. The child forked below inherits that memory and must sweep all the same.
    ASSERT_TRUE(files().writeToFile(kOldSave, path));

    killedWrite();
    const int ended = inChildProcess([&] {
        LogCapture log;
        // Exit code 0 needs both a successful write and exactly one removal in the log.
        const bool written = files().writeToFile(kOldSave, path);
        ::_exit(written && log.count("left by a write that did not finish") == 1 ? 0 : 1);
    });
    EXPECT_EQ(ended, 0) << "a later process sweeps on its first write, although this one had swept";
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"flagData.plist"});

    killedWrite();
    // This process has already swept on its own first write, so the removal counted here can only
    // come from the load.
    LogCapture log;
    EXPECT_EQ(Value(files().getValueMapFromFile(path)), Value(kOldSave));
    EXPECT_EQ(log.count("left by a write that did not finish"), 1) << "every load sweeps";
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"flagData.plist"});
}

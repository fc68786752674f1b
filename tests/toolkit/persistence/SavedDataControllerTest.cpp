/*
 * Exercises a controller that keeps one record in memory and mirrors it to a JSON file in the data
 * folder. The first SavedData call loads the file or builds a fresh record; later calls return the
 * same record, which the tests edit in place and then pass on with SaveData or ResetData. Much of
 * the code covers failure: unreadable content is moved aside, a failed write leaves the memory
 * intact, and a file that can be neither read nor moved blocks saving. Paths must be set before
 * the first SavedData call, since that call does the loading.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/SafeFile.h"
#include "engine/platform/TempFolder.h"
#include "toolkit/persistence/SavedDataController.h"
#include "toolkit/persistence/SerializableDictionary.h"

using namespace lapline;

namespace {
// The order in Fields is the order of the members in the saved text, which the tests compare
// literally.
struct Profile {
    std::int32_t level = 1;
    std::string name = "anon";
    SerializableDictionary<std::string, std::int64_t> stats;
    void Fields(FieldVisitor& v) {
        v("level", level);
        v("name", name);
        v("stats", stats);
    }
};

class ProfileController : public toolkit::SavedDataController<Profile> {
    LAPLINE_COMPONENT(ProfileController, toolkit::SavedDataController<Profile>)
protected:
    // Runs for a fresh record only. The name therefore tells the two origins apart: "fresh" was
    // built here, "anon" came from a file that did not name one.
    void FillInitialData(Profile& initialData) override { initialData.name = "fresh"; }
};

// The exact text of an untouched fresh record: level and stats keep their defaults, and no
// whitespace is written.
const std::string kFresh = R"({"level":1,"name":"fresh","stats":{"keys":[],"values":[]}})";

class SavedDataControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataDir::SetOverride(dir.Path());
        controller = GameObject::Create("saved", &scene)->AddComponent<ProfileController>();
        controller->dataPath = "profile.json";
        stderrLevel = Log::StderrLevel();
        Log::SetStderrLevel(LogLevel::None);  // the errors these tests provoke are captured
    }
    void TearDown() override {
        DataDir::SetOverride("");
        Log::SetStderrLevel(stderrLevel);
    }
    LogLevel stderrLevel = LogLevel::Error;
    // Binary mode keeps the bytes exactly as given, which matters where a file is later compared
    // byte for byte.
    void WriteFile(const std::string& name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }
    std::string FileText() { return dir.Read("profile.json"); }

    TempFolder dir;
    Scene scene{"saved"};
    LogCapture logs;
    ProfileController* controller = nullptr;
};
}  // namespace

TEST_F(SavedDataControllerTest, MissingFileGivesTheFreshRecordWrittenAtOnce) {
    EXPECT_FALSE(SafeFile::Exists(dir / "profile.json"));
    EXPECT_EQ(controller->SavedData().name, "fresh");
    // The slash binds tighter than the plus, so the folder and file name are joined first and the
    // text is put in front.
    EXPECT_TRUE(logs.Contains("Loading " + dir / "profile.json"));
    EXPECT_EQ(FileText(), kFresh);
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

TEST_F(SavedDataControllerTest, EmptyObjectLoadsWithTheConstructorDefaultsAndIsNotRewritten) {
    WriteFile("profile.json", "{}");
    EXPECT_EQ(controller->SavedData().name, "anon") << "a loaded record is not the fresh one";
    EXPECT_EQ(controller->SavedData().level, 1);
    EXPECT_EQ(FileText(), "{}");

    // The file now holds level 4, but the record is already in memory, so the controller keeps
    // answering 1.
    WriteFile("profile.json", R"({"name":"ann","level":4,"extra":[1,2]})");
    EXPECT_EQ(controller->SavedData().level, 1) << "the file is read once, on first use";
}

TEST_F(SavedDataControllerTest, MembersInAnyOrderWithExtrasLoad) {
    // Values come before their keys here, so the dictionary cannot rely on the order in which its
    // two lists arrive.
    WriteFile("profile.json", R"({"stats":{"values":[9],"keys":["runs"]},"extra":true,"level":4,"name":"ann"})");
    const Profile& p = controller->SavedData();
    EXPECT_EQ(p.level, 4);
    EXPECT_EQ(p.name, "ann");
    EXPECT_EQ(*p.stats.Find("runs"), 9);
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

TEST_F(SavedDataControllerTest, UnreadableFileIsKeptAsideNamedInTheErrorAndReplacedByTheFreshRecord) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // The cases go from text that is not JSON, through a wrong root or member type, to well-formed
    // lists that make no dictionary: 3 keys for 2 values, and the same key twice.
    const Case cases[] = {
        {"{\"level\": 3, \"name\": \"ann\"", "parse error"},
        {"", "parse error"},
        {"[1, 2]", "expected an object"},
        {R"({"level":"high"})", "level: expected an integer"},
        {R"({"stats":{"keys":["a","b","c"],"values":[1,2]}})",
         "there are 3 keys and 2 values after deserialization. Make sure that both key and value types are "
         "serializable."},
        {R"({"stats":{"keys":["a","a"],"values":[1,2]}})", "repeats an earlier key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Every case gets its own folder and its own controller: the folder so that its entries
        // can be counted, the controller because a record is loaded only once.
        TempFolder caseDir;
        DataDir::SetOverride(caseDir.Path());
        std::ofstream(caseDir / "profile.json", std::ios::binary) << c.text;
        auto* fresh = GameObject::Create("case", &scene)->AddComponent<ProfileController>();
        fresh->dataPath = "profile.json";
        logs.Clear();

        EXPECT_EQ(fresh->SavedData().name, "fresh");
        const auto entries = caseDir.Entries();
        ASSERT_EQ(entries.size(), 2u);
        // Exactly two entries are left, the new profile and the kept file. The order of the
        // listing is not assumed, so whichever is not profile.json is taken.
        const std::string& kept = entries[0] == "profile.json" ? entries[1] : entries[0];
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix. What follows the prefix is left open.
        EXPECT_EQ(kept.rfind("profile.json.corrupt-", 0), 0u) << kept;
        EXPECT_EQ(caseDir.Read(kept), c.text) << "the unreadable bytes are kept as they were";
        EXPECT_EQ(caseDir.Read("profile.json"), kFresh);
        ASSERT_EQ(logs.Count(LogLevel::Error), 1);
        std::string error;
        for (auto& l : logs.Lines())
            if (l.level == LogLevel::Error) error = l.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(caseDir / kept), std::string::npos) << "the error names the kept file: " << error;
    }
}

TEST_F(SavedDataControllerTest, ResetWritesTheFreshRecordAndListenersSeeIt) {
    WriteFile("profile.json", R"({"level":7,"name":"ann"})");
    // Loading before the listener is added keeps any notification from the load itself out of the
    // list.
    EXPECT_EQ(controller->SavedData().level, 7);
    std::vector<std::string> seen;
    controller->onStoredPlayerDataUpdated += [&] {
        // The listener reads through the controller, which shows that the record has already been
        // replaced when listeners are called.
        seen.push_back(controller->SavedData().name + "/" + std::to_string(controller->SavedData().level));
    };
    EXPECT_TRUE(controller->ResetData());
    EXPECT_EQ(seen, std::vector<std::string>{"fresh/1"});
    EXPECT_EQ(FileText(), kFresh);
}

TEST_F(SavedDataControllerTest, SavesRewriteTheSameTextAndSurviveAFailingListener) {
    // The reference points at the live record, so edits through it are what the next SaveData
    // writes. It is used again after several saves, which must therefore not replace the record.
    Profile& p = controller->SavedData();
    p.level = 12;
    p.stats.Add("wins", 3);
    int calls = 0;
    controller->onStoredPlayerDataUpdated += [&] { ++calls; };
    ASSERT_TRUE(controller->SaveData());
    const std::string once = FileText();
    ASSERT_TRUE(controller->SaveData());
    EXPECT_EQ(FileText(), once);
    EXPECT_EQ(once, R"({"level":12,"name":"fresh","stats":{"keys":["wins"],"values":[3]}})");
    // Listeners are called for each successful save, including the second one that changed
    // nothing.
    EXPECT_EQ(calls, 2);

    // The exception must not leave SaveData: it is logged, the call still returns true and level
    // 13 reaches the file.
    controller->onStoredPlayerDataUpdated += [] { throw std::runtime_error("listener broke"); };
    p.level = 13;
    EXPECT_TRUE(controller->SaveData());
    EXPECT_TRUE(logs.Contains("A listener of the saved data failed: listener broke"));
    EXPECT_NE(FileText().find("\"level\":13"), std::string::npos) << "the save went on";
}

TEST_F(SavedDataControllerTest, FailedWriteKeepsTheRecordInMemoryForTheNextSave) {
    controller->dataPath = "blocked/profile.json";
    // A regular file takes the name of the folder that the path needs, so the write cannot succeed
    // until it is removed.
    WriteFile("blocked", "a file where the folder should be");
    EXPECT_EQ(controller->SavedData().name, "fresh");
    // The write is reported late: SaveData only says whether the record was accepted, and Flush
    // says whether it reached the disk.
    EXPECT_FALSE(SafeFile::Flush()) << "the fresh record's write failed";
    EXPECT_TRUE(logs.Contains("Saving blocked/profile.json failed; the data in memory is kept"));

    controller->SavedData().level = 5;
    EXPECT_TRUE(controller->SaveData()) << "handed to the writer";
    EXPECT_FALSE(SafeFile::Flush());
    // Two failed writes give two messages, one for the fresh record and one for the save at level
    // 5.
    EXPECT_EQ(logs.CountOf("Saving blocked/profile.json failed; the data in memory is kept"), 2);
    EXPECT_EQ(controller->SavedData().level, 5);

    ASSERT_TRUE(SafeFile::Remove(dir / "blocked"));
    ASSERT_TRUE(SafeFile::EnsureDirectory(dir / "blocked"));
    // Nothing was edited since the failure, so a level of 5 in the file proves that the record
    // survived in memory.
    EXPECT_TRUE(controller->SaveData());
    EXPECT_TRUE(SafeFile::Flush());
    EXPECT_EQ(dir.Read("blocked/profile.json"), R"({"level":5,"name":"fresh","stats":{"keys":[],"values":[]}})");
}

TEST_F(SavedDataControllerTest, NamesLeavingTheDataFolderAreRefused) {
    // The process id keeps the name apart from files left by other runs, since /tmp is shared.
    const std::string escape = "lapline-escape-" + std::to_string(::getpid()) + ".json";
    for (const std::string& path : {"../" + escape, "/tmp/" + escape, std::string()}) {
        SCOPED_TRACE(path);
        auto* c = GameObject::Create("c", &scene)->AddComponent<ProfileController>();
        c->dataPath = path;
        logs.Clear();
        EXPECT_EQ(c->SavedData().name, "fresh") << "the game goes on with the record in memory";
        EXPECT_FALSE(c->SaveData());
        EXPECT_GE(logs.Count(LogLevel::Error), 1);
    }
    // Both places are checked: nothing appeared at the absolute path, and nothing was written in
    // the data folder under another name.
    EXPECT_FALSE(SafeFile::Exists("/tmp/" + escape));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
}

TEST_F(SavedDataControllerTest, RemoveDataDeletesTheFile) {
    // The first access creates the file that is removed below.
    controller->SavedData();
    ASSERT_TRUE(SafeFile::Exists(dir / "profile.json"));
    PersitantDataUtils::RemoveData("profile.json");
    EXPECT_FALSE(SafeFile::Exists(dir / "profile.json"));
    // Removing a file that is already gone is not an error.
    PersitantDataUtils::RemoveData("profile.json");
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

// The file is replaced only when it was read, found unreadable and kept aside. A read that fails
// for another reason, or an unreadable file that cannot be moved aside, leaves it as it was: the
// game plays on a fresh record in memory and says that nothing will be saved.
TEST_F(SavedDataControllerTest, FileThatCannotBeReadOrKeptAsideIsNeverWrittenOver) {
    // A name at the length limit: a temporary file beside it fits, the kept name does not.
    const std::string longName = std::string(240, 'p') + ".json";
    // Each case supplies a function that puts the obstacle at the given path, and a part of the
    // message that must name it.
    struct Case {
        const char* what;
        std::string name;
        std::function<void(const std::string& path)> make;
        const char* reason;
    };
    // The long name has 245 characters. Adding ".corrupt-" makes 254, which leaves one byte of the
    // usual 255-byte limit for the rest of the kept name.
    const Case cases[] = {
        {"a folder where the file should be", "profile.json",
         [](const std::string& p) { ASSERT_TRUE(SafeFile::EnsureDirectory(p + "/inside")); }, "it is a folder"},
        {"a pipe", "profile.json", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "it is not a regular file"},
        {"unreadable content that cannot be kept aside", longName,
         [](const std::string& p) { std::ofstream(p, std::ios::binary) << "{\"level\": 9"; }, "could not be kept aside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder caseDir;
        DataDir::SetOverride(caseDir.Path());
        const std::string path = caseDir / c.name;
        // An ASSERT that fails inside this call ends only the lambda, and the test goes on with
        // its remaining checks.
        c.make(path);
        // Taken after the obstacle exists and before the controller touches the folder, so the
        // comparison at the end shows the controller's effect alone.
        const auto before = caseDir.Entries();
        const bool regular = SafeFile::IsRegularFile(path);  // a pipe is not opened here: it would wait
        const std::string bytes = regular ? caseDir.Read(c.name) : "";
        auto* fresh = GameObject::Create("case", &scene)->AddComponent<ProfileController>();
        fresh->dataPath = c.name;
        logs.Clear();

        EXPECT_EQ(fresh->SavedData().name, "fresh") << "the game plays on a fresh record";
        // The block is set while loading and holds for this controller from then on, so neither
        // saving nor resetting may write.
        EXPECT_TRUE(fresh->IsWriteBlocked());
        EXPECT_TRUE(logs.Contains(c.reason)) << c.reason;
        EXPECT_TRUE(logs.Contains("it will not be saved"));
        fresh->SavedData().level = 6;
        EXPECT_FALSE(fresh->SaveData());
        EXPECT_FALSE(fresh->ResetData());
        EXPECT_TRUE(logs.Contains("this session's progress is kept in memory only"));
        // Both SaveData and ResetData were refused by now, but only the first refusal is logged,
        // so repeated saves do not flood the log.
        EXPECT_EQ(logs.Count(LogLevel::Error), 4)
            << "the system's reason, the loader, the fallback and the first refused save, once each";
        EXPECT_EQ(fresh->SavedData().name, "fresh");
        EXPECT_EQ(caseDir.Entries(), before) << "nothing was added, moved or replaced";
        if (regular) {
            EXPECT_EQ(caseDir.Read(c.name), bytes);
        }
    }
}

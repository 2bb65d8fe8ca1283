// The atomic writers under failure: every step of a replacement failing (one
// fault, then two), the process ending at every step, and files planted
// under the names a writer uses. After each run the pair on disk must be the
// whole old or the whole new one, and once the next writer has run, no
// temporary file may be left.

#include "common/Errors.h"
#include "common/File_Faults.h"
#include "common/UComon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace quildor;
namespace fs = std::filesystem;

namespace {

class FaultDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("quildor_atomic_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        Set_File_Fault_Hook({});
        fs::remove_all(dir);
    }

    fs::path A() const { return dir / "bank1.bin"; }
    fs::path B() const { return dir / "bank2.bin"; }
    void Put_Old(bool withOld)
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (withOld) {
            std::ofstream(A(), std::ios::binary) << "old-1";
            std::ofstream(B(), std::ios::binary) << "old-2";
        }
    }
    void Save() { Write_Files_Atomic({{A(), "new-first"}, {B(), "new-second"}}); }

    enum class Pair { Old, New, Mixed };
    Pair State(bool withOld) const
    {
        const auto a = Read_File(A()), b = Read_File(B());
        if (withOld ? (a == "old-1" && b == "old-2") : (!a && !b))
            return Pair::Old;
        if (a == "new-first" && b == "new-second")
            return Pair::New;
        return Pair::Mixed;
    }
    std::set<std::string> Names() const
    {
        std::set<std::string> n;
        for (const auto& e : fs::directory_iterator(dir))
            n.insert(e.path().filename().string());
        return n;
    }
    std::set<std::string> Targets(bool present) const
    {
        return present ? std::set<std::string>{"bank1.bin", "bank2.bin"} : std::set<std::string>{};
    }
    // Steps of one undisturbed replacement.
    int Count_Steps()
    {
        int n = 0;
        Set_File_Fault_Hook([&](File_Step, const fs::path&) {
            ++n;
            return 0;
        });
        Put_Old(true);
        Save();
        Set_File_Fault_Hook({});
        return n;
    }

    fs::path dir;
};

} // namespace

TEST_F(FaultDir, EveryStepFailingLeavesTheOldPairOrTheNewOne)
{
    const int steps = Count_Steps();
    ASSERT_GT(steps, 8);
    for (bool withOld : {true, false}) {
        // k = steps: no fault at all. m > k: a second fault soon after the
        // first, which also hits the restore of the old pair.
        for (int k = 0; k <= steps; ++k) {
            for (int m = k; m <= (withOld ? k + 6 : k); ++m) {
                Put_Old(withOld);
                int step = 0;
                File_Step failedStep{};
                Set_File_Fault_Hook([&](File_Step s, const fs::path&) {
                    const int at = step++;
                    if (at == k)
                        failedStep = s;
                    return (at == k || (m > k && at == m)) ? EIO : 0;
                });
                bool threw = false;
                try {
                    Save();
                } catch (const QuildorError&) {
                    threw = true;
                }
                Set_File_Fault_Hook({});
                const std::string where = "fault at step " + std::to_string(k) +
                                          (m > k ? " and " + std::to_string(m) : "") +
                                          (withOld ? "" : ", no old pair");
                const Pair now = State(withOld);
                if (m == k) {
                    // One fault: a failure keeps the old pair, success brings the new.
                    EXPECT_EQ(now, threw ? Pair::Old : Pair::New) << where;
                    if (!threw && failedStep != File_Step::Remove && failedStep != File_Step::Flush) {
                        EXPECT_EQ(Names(), Targets(true)) << where;
                    }
                }
                // The next writer completes or undoes whatever is left (two
                // faults may stop the restore half-way) and tidies up.
                Recover_Files({A(), B()});
                const Pair after = State(withOld);
                EXPECT_NE(after, Pair::Mixed) << where;
                if (m == k) {
                    EXPECT_EQ(after, now) << where;
                }
                EXPECT_EQ(Names(), Targets(after == Pair::New || withOld)) << where;
            }
        }
    }
}

TEST_F(FaultDir, ProcessEndingAtEveryStepNeverLeavesAMixedPairForTheNextRun)
{
    const int steps = Count_Steps();
    for (bool withOld : {true, false}) {
        for (int k = 0; k <= steps; ++k) {
            Put_Old(withOld);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                int step = 0;
                Set_File_Fault_Hook([&](File_Step, const fs::path&) {
                    if (step++ == k)
                        ::_exit(9); // as if killed just before this step
                    return 0;
                });
                try {
                    Save();
                } catch (...) {
                    ::_exit(1);
                }
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            // Without old files there are fewer steps; the last ones are not reached.
            EXPECT_TRUE(WEXITSTATUS(status) == 9 || (WEXITSTATUS(status) == 0 && (k >= steps || !withOld)))
                << "step " << k;
            // The next run completes or rolls back what it finds, and tidies up.
            Recover_Files({A(), B()});
            const Pair after = State(withOld);
            EXPECT_NE(after, Pair::Mixed) << "step " << k;
            EXPECT_EQ(Names(), Targets(after == Pair::New || withOld)) << "step " << k;
        }
    }
}

TEST_F(FaultDir, PlantedLinksAndFilesAreNeverWrittenThrough)
{
    // Links planted under every name an older writer used, and under names a
    // guesser might try: nothing outside the folder may change.
    const fs::path outside = dir.string() + "_outside";
    fs::remove_all(outside);
    fs::create_directories(outside);
    const fs::path victim = outside / "victim.txt";
    std::ofstream(victim) << "precious";
    Put_Old(true);
    for (const char* name : {"bank1.bin.tmp1_0", ".bank1.bin.journal", ".bank1.bin.0000000000000000.part",
                             ".ParGen.xml.0000000000000000.tmp"})
        fs::create_symlink(victim, dir / name);
    // The names a writer that used its process id and a counter would pick.
    for (int n = 0; n < 4; ++n)
        for (const char* target : {"bank1.bin", "bank2.bin", "ParGen.xml"})
            fs::create_symlink(victim, dir / (std::string(target) + ".tmp" + std::to_string(::getpid()) +
                                              "_" + std::to_string(n)));
    // A link named like the journal is not followed; it is removed like any
    // leftover, and the pair is replaced.
    Save();
    Write_File_Atomic(dir / "ParGen.xml", "<Par_Gen/>");
    EXPECT_EQ(*Read_File(victim), "precious");
    EXPECT_EQ(State(true), Pair::New);
    EXPECT_FALSE(fs::exists(dir / ".bank1.bin.journal"));
    // Every planted name was a leftover's; only the pair and ParGen.xml stay.
    EXPECT_EQ(Names(), (std::set<std::string>{"ParGen.xml", "bank1.bin", "bank2.bin"}));
    // A link in the target's place is replaced, not written through.
    fs::remove(A());
    fs::create_symlink(victim, A());
    Save();
    EXPECT_EQ(*Read_File(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(A()));
    fs::remove_all(outside);
}

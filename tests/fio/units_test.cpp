// Numbered units attached to files: explicit opens, the fort.N files of
// units used without one, the direction a unit is used in, and flushing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <unistd.h>

#include "fio/record_io.h"

namespace {

namespace fs = std::filesystem;

// Runs each test in an empty scratch directory, where fort.N files appear.
class UnitsTest : public ::testing::Test {
 protected:
  // Combining the process id with the test name keeps tests that run at the same time out of each
  // other's directory. The old working directory is saved before the change, because TearDown
  // returns to it.
  void SetUp() override {
    previous_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           ("fio_units_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers from an earlier process with the same id would otherwise break the tests that rely
    // on a file being absent.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    // Leave the directory before deleting it, so that the process is not left in a working
    // directory that no longer exists.
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }

  static void put_file(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the caller goes on to read it.
    std::ofstream(name) << text;
  }
  static std::string file_text(const std::string& name) {
    std::ifstream in(name);
    std::stringstream s;
    // Copies the file with its line ends unchanged. A missing file gives the same empty string as
    // an empty one.
    s << in.rdbuf();
    return s.str();
  }

  fs::path previous_;
  fs::path dir_;
};

// Returns the message of the fio::Failure that the statement throws. A statement that succeeds
// gives "no failure", so comparing with an expected message then fails. Other exception types pass
// through to the test framework.
std::string failure_text(const std::function<void()>& statement) {
  try {
    statement();
  } catch (const fio::Failure& e) {
    return e.what();
  }
  return "no failure";
}

TEST_F(UnitsTest, AUnitReadWithoutAnOpenReadsFortN) {
  // The first read takes only columns 1-5, "   12", yet the second starts at the next record. That
  // record has three characters, so A4 fills the fourth with a blank: " MO ".
  put_file("fort.7", "   12\n MO\n");
  fio::UnitTable units;
  int n = 0;
  qorn::Label word;
  fio::read(units, 7, fio::Format{"(10I5)"}, {&n});
  fio::read(units, 7, fio::Format{"(A4)"}, {&word});
  EXPECT_EQ(n, 12);
  EXPECT_EQ(word.view(), " MO ");
  EXPECT_EQ(units.for_reading(7).name(), "fort.7");
}

TEST_F(UnitsTest, AMissingFortNFileNamesTheFileTheUnitAndTheReason) {
  fio::UnitTable units;
  int n = 0;
  EXPECT_EQ(failure_text([&] { fio::read(units, 7, fio::Format{"(10I5)"}, {&n}); }),
            "cannot open \"fort.7\" for reading (unit 7): No such file or directory");
}

TEST_F(UnitsTest, OpeningAMissingDeckNamesTheFileAndTheReason) {
  fio::UnitTable units;
  EXPECT_EQ(failure_text([&] { units.open_input(5, "qorn.dat"); }),
            "cannot open \"qorn.dat\" for reading (unit 5): No such file or directory");
  EXPECT_EQ(failure_text([&] { units.open_output(6, "no/such/dir/qorn.out"); }),
            "cannot open \"no/such/dir/qorn.out\" for writing (unit 6): No such file or directory");
}

TEST_F(UnitsTest, AnOpenedReportIsTruncatedAndHoldsEveryRecordOnceFlushed) {
  // The old text has 46 characters and the new report 40, so without truncation its tail would
  // still show after the last record.
  put_file("qorn.out", "an earlier run's report, longer than this one\n");
  fio::UnitTable units;
  units.open_output(6, "qorn.out");
  fio::write(units, 6, fio::Format{"(1H0,'END OF ONE JOB  C-TIME=',F10.5)"}, {0.0f});
  fio::write(units, 6, fio::Format{"(I4)"}, {7});
  // The unit is still open here, so records may be waiting in a buffer until this call.
  units.flush_all();
  EXPECT_EQ(file_text("qorn.out"), "0END OF ONE JOB  C-TIME=   0.00000\n   7\n");
}

TEST_F(UnitsTest, AUnitWrittenWithoutAnOpenWritesFortN) {
  fio::UnitTable units;
  fio::write(units, 9, fio::Format{"(I3)"}, {42});
  units.flush_all();
  EXPECT_EQ(file_text("fort.9"), " 42\n");
}

TEST_F(UnitsTest, AUnitIsEitherReadOrWritten) {
  put_file("qorn.dat", "   5\n");
  fio::UnitTable units;
  units.open_input(5, "qorn.dat");
  units.open_output(6, "qorn.out");
  int n = 0;
  EXPECT_EQ(failure_text([&] { fio::read(units, 6, fio::Format{"(I4)"}, {&n}); }),
            "unit 6 (\"qorn.out\") is written by this run and cannot also be read");
  EXPECT_EQ(failure_text([&] { fio::write(units, 5, fio::Format{"(I4)"}, {n}); }),
            "unit 5 (\"qorn.dat\") is read by this run and cannot also be written");
}

TEST_F(UnitsTest, AReportThatCannotBeWrittenIsAFailureNotASilentLoss) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fio::UnitTable units;
  // Opening /dev/full succeeds and only writing to it fails, with a full-device error, so the
  // failure first shows when buffered records go out.
  units.open_output(6, "/dev/full");
  fio::write(units, 6, fio::Format{"(I4)"}, {1});
  EXPECT_EQ(failure_text([&] { units.flush_all(); }), "/dev/full: cannot write the file");
  EXPECT_NO_THROW(units.flush_all()) << "the failure is reported once";
}

TEST_F(UnitsTest, AWriteFailureIsReportedByTheStatementThatMeetsIt) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fio::UnitTable units;
  units.open_output(6, "/dev/full");
  static const fio::Format kRow{"(I4,X,15F10.6)"};
  const std::string failure = failure_text([&] {
    // Each row has 36 characters with its line end, 3.6 million in all, far more than a usual
    // stream buffer. Nothing in the lambda flushes explicitly, so the failure has to come out of
    // one of these writes.
    for (int i = 0; i < 100000; ++i) fio::write(units, 6, kRow, {i, 1.0f, 2.0f, 3.0f});
  });
  EXPECT_EQ(failure, "/dev/full: cannot write the file");
  EXPECT_NO_THROW(units.flush_all()) << "the failure is reported once";
}

TEST_F(UnitsTest, TestsAndBenchmarksCanAttachStreams) {
  fio::UnitTable units;
  std::ostringstream report;
  units.attach(6, std::make_unique<fio::Unit>("qorn.out", report));
  units.attach(5, std::make_unique<fio::Unit>("qorn.dat",
                                              std::make_unique<std::istringstream>("   3\n")));
  int n = 0;
  fio::read(units, 5, fio::Format{"(3I4)"}, {&n});
  fio::write(units, 6, fio::Format{"(3I4)"}, {n, n});
  units.flush_all();
  EXPECT_EQ(report.str(), "   3   3\n");
  EXPECT_EQ(units.for_reading(5).line_number(), 1);
}

}  // namespace

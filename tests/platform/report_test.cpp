// The failure box of platform/report.h: which error lines it shows, that it
// shows them once, and that the process still ends with the failure's code.
#include "platform/report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string shown;
int shows = 0;

void RecordBox(const std::string& text) {
  shown = text;
  ++shows;
}

// In the child of a death test: the box's text on standard error.
void PrintBox(const std::string& text) {
  std::fprintf(stderr, "BOX[%s]\n", text.c_str());
}

class FailureBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    shown.clear();
    shows = 0;
  }
  void TearDown() override { platform::SetFailureBox(nullptr); }
};

TEST_F(FailureBoxTest, ShowsTheLinesReportedSinceItWasSetOnce) {
  platform::ReportError("before the box");
  platform::SetFailureBox(RecordBox);
  platform::ReportError("cannot open a window: no driver");
  platform::ReportError("second line");
  platform::ShowFailureBox();
  EXPECT_EQ(shown, "zeb-editor: cannot open a window: no driver\nzeb-editor: second line");
  platform::ReportError("after the box");
  platform::ShowFailureBox();
  EXPECT_EQ(shows, 1);
}

TEST_F(FailureBoxTest, NoLinesNoBoxAndAnUnsetBoxKeepsNothing) {
  platform::SetFailureBox(RecordBox);
  platform::ShowFailureBox();
  EXPECT_EQ(shows, 0);
  platform::SetFailureBox(RecordBox);
  platform::SetFailureBox(nullptr);
  platform::ReportError("not kept");
  platform::SetFailureBox(RecordBox);
  platform::ShowFailureBox();
  EXPECT_EQ(shows, 0);
}

TEST_F(FailureBoxTest, ExitWithErrorShowsTheBoxThenEndsWithItsCode) {
  EXPECT_EXIT(
      {
        platform::SetFailureBox(PrintBox);
        platform::ReportError("drive C folder /x (ZEB_DRIVE_C) does not exist");
        platform::ExitWithError(2, "unknown option --bad");
      },
      testing::ExitedWithCode(2),
      "BOX\\[zeb-editor: drive C folder /x \\(ZEB_DRIVE_C\\) does not exist\nzeb-editor: unknown "
      "option --bad\\]");
  EXPECT_EXIT(platform::ExitWithError(2, "no box"), testing::ExitedWithCode(2),
              "^zeb-editor: no box\n$");
}

}  // namespace

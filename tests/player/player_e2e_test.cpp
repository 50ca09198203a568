// Tunelet as a user runs it: started with a file or none, clicked with real X
// input, files dropped on it (XDND), heard through SDL's disk audio driver and
// seen through its widgets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test_sounds.h"
#include "tunelet_session.h"

namespace player_test {
namespace {

// Toolkit object names and the texts the user sees (UTF-8 here).
const std::string kPlay = "播放_按钮";
const std::string kStop = "停止_按钮";
const std::string kSeek = "滑块条1";
const std::string kVolume = "音量滑块条";
const std::string kPathLabel = "标签2";
const std::string kProgress = "进度标签";
const std::string kVolumeLabel = "音量标签";

// Places in the window's client area, from the form.
constexpr int kPlayX = 314, kPlayY = 84;
constexpr int kStopX = 398, kStopY = 84;
constexpr int kSeekTrackRightX = 240, kSeekY = 64;  // the track lies above the ticks
constexpr int kVolumeTrackLeftX = 12, kVolumeY = 105;

constexpr double kSilence = 0.001;  // rms below which the capture is silent
constexpr double kHzTolerance = 20;

bool caption_is(const WidgetStates& w, const std::string& caption) {
  return w.at(kPlay).text == caption;
}

class PlayerTest : public ::testing::Test {
 protected:
  // Starts the program and waits until its window shows and its widgets answer.
  std::unique_ptr<TuneletSession> start(std::vector<std::string> args, StartOptions options = {}) {
    options.args = std::move(args);
    auto session = std::make_unique<TuneletSession>(options);
    EXPECT_TRUE(session->wait_for_window()) << session->stderr_text();
    return session;
  }

  // Waits until the capture holds `seconds` of sound after its first sample.
  static void play_for(TuneletSession& s, double seconds) {
    const bool played = test_support::wait_until(
        [&] {
          s.capture().reload();
          const int64_t first = s.capture().first_sound();
          return first >= 0 && s.capture().frames() - first >= seconds * kWavRate;
        },
        std::chrono::milliseconds(4000));
    if (!played) ADD_FAILURE() << "no sound captured";
  }

  static double recent_rms(TuneletSession& s, double settle = 0.3) {
    test_support::pause_ms(static_cast<int>(settle * 1000));
    s.capture().reload();
    return s.capture().recent_rms(0.15);
  }
  static double recent_hz(TuneletSession& s, double settle = 0.3) {
    test_support::pause_ms(static_cast<int>(settle * 1000));
    s.capture().reload();
    return s.capture().recent_frequency(0.15);
  }

  TempFolder sounds_;
};

TEST_F(PlayerTest, CommandLinePathWithABlankPlaysFromTheStart) {
  const std::string path = sounds_.file("my tone.wav");
  write_stepped_wav(path, 4.5, 400, 100);
  // Split at the blank, as an unquoted path arrives.
  auto s = start({sounds_.file("my"), "tone.wav"});

  const auto w = s->widgets();
  EXPECT_EQ(w.at(kPlay).text, "暂停");
  EXPECT_TRUE(w.at(kPlay).enabled);
  EXPECT_TRUE(w.at(kStop).enabled);
  EXPECT_EQ(w.at(kSeek).maximum, 4);  // 4.5 s truncated
  EXPECT_EQ(w.at(kPathLabel).text, path);

  play_for(*s, 0.5);
  Capture& c = s->capture();
  const int64_t first = c.first_sound();
  EXPECT_NEAR(c.frequency(first, kWavRate / 5), 400, kHzTolerance) << "does not start at 0 s";
  EXPECT_GT(c.recent_rms(0.2), 0.1);

  // Closing the window ends the loop; the exit routine runs and the code is 0.
  EXPECT_EQ(s->close_window(), 0) << s->stderr_text();
}

TEST_F(PlayerTest, PauseResumesInPlaceAndStopRestartsFromTheBeginning) {
  const std::string path = sounds_.file("steps.wav");
  write_stepped_wav(path, 6, 400, 100);  // second k sounds at 400 + 100 k Hz
  auto s = start({path});
  play_for(*s, 1.2);

  s->click(kPlayX, kPlayY);  // pause
  auto w = s->widgets();
  EXPECT_EQ(w.at(kPlay).text, "播放");
  EXPECT_TRUE(w.at(kStop).enabled);
  EXPECT_LT(recent_rms(*s), kSilence);
  EXPECT_LT(recent_rms(*s, 1.0), kSilence) << "a paused channel must stay silent";

  s->click(kPlayX, kPlayY);  // resume where it paused, in second 1
  EXPECT_EQ(s->widget(kPlay).text, "暂停");
  EXPECT_NEAR(recent_hz(*s, 0.2), 500, kHzTolerance);

  s->click(kStopX, kStopY);
  w = s->widgets();
  EXPECT_EQ(w.at(kPlay).text, "播放");
  EXPECT_FALSE(w.at(kStop).enabled);
  EXPECT_LT(recent_rms(*s), kSilence);

  s->click(kPlayX, kPlayY);  // a new channel from the beginning
  w = s->widgets();
  EXPECT_EQ(w.at(kPlay).text, "暂停");
  EXPECT_TRUE(w.at(kStop).enabled);
  EXPECT_EQ(w.at(kSeek).maximum, 6);
  EXPECT_NEAR(recent_hz(*s, 0.2), 400, kHzTolerance);
}

TEST_F(PlayerTest, SeekVolumeAndTheLabelsOfATick) {
  const std::string path = sounds_.file("long.wav");
  write_stepped_wav(path, 20, 300, 50);
  auto s = start({path});

  ASSERT_TRUE(s->wait_until([](const WidgetStates& w) { return !w.at(kProgress).text.empty(); }))
      << "no tick";
  auto w = s->widgets();
  EXPECT_EQ(w.at(kVolumeLabel).text, "音量:80/100");
  EXPECT_TRUE(w.at(kProgress).text == "进度:0/20" || w.at(kProgress).text == "进度:1/20")
      << w.at(kProgress).text;

  // A click on the track pages the thumb toward the click; the channel follows.
  const int before = w.at(kSeek).value;
  s->click(kSeekTrackRightX, kSeekY);
  const int seek_to = s->widget(kSeek).value;
  EXPECT_GT(seek_to, before);
  EXPECT_NEAR(recent_hz(*s, 0.2), 300 + 50 * seek_to, kHzTolerance);
  ASSERT_TRUE(s->wait_until(
      [&](const WidgetStates& w) {
        return w.at(kProgress).text == "进度:" + std::to_string(seek_to) + "/20" ||
               w.at(kProgress).text == "进度:" + std::to_string(seek_to + 1) + "/20";
      },
      std::chrono::milliseconds(2500)))
      << s->widget(kProgress).text;

  // The first move sends the volume; before it the channel runs at the engine's own.
  const double full = recent_rms(*s, 0);
  s->click(kVolumeTrackLeftX, kVolumeY);
  EXPECT_EQ(s->widget(kVolume).value, 75);
  EXPECT_NEAR(recent_rms(*s) / full, 0.75, 0.05);
  s->press_key("Home");  // the slider has the focus since the click
  EXPECT_EQ(s->widget(kVolume).value, 1);
  EXPECT_LT(recent_rms(*s) / full, 0.03);
  EXPECT_TRUE(
      s->wait_until([](const WidgetStates& w) { return w.at(kVolumeLabel).text == "音量:1/100"; },
                    std::chrono::milliseconds(2500)));

  // A channel started after a stop is not given the slider's volume.
  s->click(kStopX, kStopY);
  s->click(kPlayX, kPlayY);
  EXPECT_NEAR(recent_rms(*s) / full, 1.0, 0.05);
}

TEST_F(PlayerTest, AtTheEndATickShowsPlayAndTheNextClickResumes) {
  const std::string path = sounds_.file("short.wav");
  write_tone_wav(path, 1.5, 440);
  auto s = start({path});
  play_for(*s, 0.1);

  ASSERT_TRUE(s->wait_until([](const WidgetStates& w) { return caption_is(w, "播放"); },
                            std::chrono::milliseconds(4000)));
  Capture& c = s->capture();
  c.reload();
  const double since_end = static_cast<double>(c.frames() - c.last_sound()) / kWavRate;
  EXPECT_LT(since_end, 1.3) << "later than one tick after the end";
  EXPECT_TRUE(s->widget(kStop).enabled);

  // The resume branch: the ended channel does not start again from the beginning.
  s->click(kPlayX, kPlayY);
  const auto w = s->widgets();
  EXPECT_EQ(w.at(kPlay).text, "暂停");
  EXPECT_TRUE(w.at(kStop).enabled);
  EXPECT_LT(recent_rms(*s, 0.5), kSilence);
  EXPECT_TRUE(s->wait_until([](const WidgetStates& w) { return caption_is(w, "播放"); },
                            std::chrono::milliseconds(2500)));
}

TEST_F(PlayerTest, ADropReplacesTheSoundAndAnUndecodableOneUnloadsIt) {
  const std::string first = sounds_.file("first.wav");
  const std::string second = sounds_.file("second.wav");
  const std::string broken = sounds_.file("broken.wav");
  write_stepped_wav(first, 8, 400, 100);
  write_tone_wav(second, 3.2, 1000);
  std::ofstream(broken) << "RIFF\x10\0\0\0WAVEnot a sound at all";
  auto s = start({first});
  play_for(*s, 1.0);

  ASSERT_TRUE(s->drop_files({second}));
  ASSERT_TRUE(
      s->wait_until([&](const WidgetStates& w) { return w.at(kPathLabel).text == second; }));
  auto w = s->widgets();
  EXPECT_EQ(w.at(kPlay).text, "暂停");
  EXPECT_TRUE(w.at(kStop).enabled);
  EXPECT_EQ(w.at(kSeek).maximum, 3);
  EXPECT_NEAR(recent_hz(*s), 1000, kHzTolerance);
  ASSERT_TRUE(
      s->wait_until([](const WidgetStates& w) { return w.at(kProgress).text.ends_with("/3"); }));

  ASSERT_TRUE(s->drop_files({broken}));
  ASSERT_TRUE(s->wait_until([](const WidgetStates& w) { return !w.at(kStop).enabled; }));
  const WidgetStates unloaded = s->widgets();
  EXPECT_EQ(unloaded.at(kPlay).text, "暂停");
  EXPECT_TRUE(unloaded.at(kPlay).enabled);
  EXPECT_EQ(unloaded.at(kPathLabel).text, second);
  EXPECT_LT(recent_rms(*s), kSilence) << "the freed sound still plays";

  // Nothing reacts until a file loads: clicks, ticks.
  s->click(kPlayX, kPlayY);
  test_support::pause_ms(2200);  // two ticks, which show nothing changes
  w = s->widgets();
  for (const auto& name : {kPlay, kProgress, kVolumeLabel, kPathLabel})
    EXPECT_EQ(w.at(name).text, unloaded.at(name).text) << name;
  EXPECT_LT(recent_rms(*s, 0), kSilence);
}

// A dropped name that is not UTF-8 cannot be opened, which unloads the sound
// as an undecodable file does; the look-alike the toolkit would make of it
// (E9 turned into U+FFFD) is not played instead. The name in UTF-8 plays.
TEST_F(PlayerTest, ADroppedNameThatIsNotUtf8UnloadsTheSoundAndPlaysNoLookAlike) {
  const std::string first = sounds_.file("first.wav");
  const std::string latin1 = sounds_.file("caf\xE9.wav");
  const std::string look_alike = sounds_.file("caf\xEF\xBF\xBD.wav");
  const std::string utf8 = sounds_.file("café.wav");
  write_stepped_wav(first, 8, 400, 100);
  write_tone_wav(latin1, 3, 700);
  write_tone_wav(look_alike, 3, 1000);
  write_tone_wav(utf8, 3, 1300);
  auto s = start({first});
  play_for(*s, 1.0);

  ASSERT_TRUE(s->drop_files({latin1}));
  ASSERT_TRUE(s->wait_until([](const WidgetStates& w) { return !w.at(kStop).enabled; }));
  const WidgetStates unloaded = s->widgets();
  EXPECT_EQ(unloaded.at(kPlay).text, "暂停");
  EXPECT_EQ(unloaded.at(kPathLabel).text, first);
  EXPECT_LT(recent_rms(*s), kSilence) << "a sound plays";

  ASSERT_TRUE(s->drop_files({utf8}));
  ASSERT_TRUE(s->wait_until([&](const WidgetStates& w) { return w.at(kPathLabel).text == utf8; }));
  EXPECT_TRUE(s->widget(kStop).enabled);
  EXPECT_NEAR(recent_hz(*s), 1300, kHzTolerance);
}

TEST_F(PlayerTest, WithoutArgumentsNothingRunsUntilADrop) {
  auto s = start({});
  auto w = s->widgets();
  EXPECT_FALSE(w.at(kPlay).enabled);
  EXPECT_FALSE(w.at(kStop).enabled);
  EXPECT_EQ(w.at(kPlay).text, "播放");
  EXPECT_EQ(w.at(kStop).text, "停止");
  EXPECT_FALSE(w.at("标签1").visible);
  EXPECT_EQ((std::array{w.at(kSeek).value, w.at(kSeek).minimum, w.at(kSeek).maximum}),
            (std::array{1, 1, 100}));
  EXPECT_EQ((std::array{w.at(kVolume).value, w.at(kVolume).minimum, w.at(kVolume).maximum}),
            (std::array{80, 1, 100}));

  s->click(kPlayX, kPlayY);
  test_support::pause_ms(2200);  // two ticks
  w = s->widgets();
  for (const auto& name : {kPathLabel, kProgress, kVolumeLabel})
    EXPECT_EQ(w.at(name).text, "") << name;
  EXPECT_FALSE(w.at(kPlay).enabled);
  s->capture().reload();
  EXPECT_EQ(s->capture().first_sound(), -1);

  const std::string path = sounds_.file("dropped.wav");
  write_tone_wav(path, 3, 700);
  ASSERT_TRUE(s->drop_files({path}));
  ASSERT_TRUE(s->wait_until([](const WidgetStates& w) { return caption_is(w, "暂停"); }));
  EXPECT_TRUE(s->widget(kStop).enabled);
  EXPECT_NEAR(recent_hz(*s), 700, kHzTolerance);
}

// The current directory at start is the program's folder, wherever it was started from.
TEST_F(PlayerTest, ARelativePathNamesAFileInTheProgramFolder) {
  TempFolder program_folder;
  namespace fs = std::filesystem;
  const std::string program = program_folder.file("tunelet");
  fs::copy_file(TUNELET_PATH, program);
  fs::copy_file(PLEXA_LIBRARY_PATH, program_folder.file("libplexa.so"));
  const std::string name = "音乐 测试.wav";
  write_tone_wav(program_folder.file(name), 3, 600);
  write_tone_wav(sounds_.file(name), 3, 900);  // same name where it is started from

  StartOptions options;
  options.program = program;
  options.working_folder = sounds_.path();
  auto s = start({name}, options);
  ASSERT_TRUE(s->wait_until([](const WidgetStates& w) { return caption_is(w, "暂停"); }));
  EXPECT_EQ(s->widget(kPathLabel).text, name);
  EXPECT_NEAR(recent_hz(*s), 600, kHzTolerance);
}

}  // namespace
}  // namespace player_test

/*
 * Watches the live view's speed buttons and clock on each call of WatchGameSpeed, keeping its
 * memory in g_watch. DecideSpeed announces a pause at once but announces a running speed only
 * after the same reading has held for kSpeedSettleMs, so clicking through the speeds says only the
 * one that stays. WatchClockHour compares the clock text with its minutes removed and announces a
 * new hour when hour announcements are on. A control that is new or hidden resets the watch, so
 * the view's current state is taken in without a word.
 */
#include "mod/narrator/game_speed.h"

#include <utility>

#include "mod/core/clock.h"
#include "mod/core/game_access/class_test.h"
#include "mod/core/log.h"
#include "mod/core/settings.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/house/house_services.h"
#include "mod/screens/navigation/describer.h"
#include "mod/screens/navigation/focus_moves.h"
#include "mod/screens/windows/game_windows.h"
#include "mod/screens/live/live_controls.h"

namespace {

constexpr const char* kLiveViewClass = "cDDDSimsView";
// Clicking through the speeds passes the ones between: only a speed that holds is said.
constexpr uint64_t kSpeedSettleMs = 700;

SpeedWatch g_watch;
// Kept from call to call so that its buffer is reused rather than allocated on each tick.
std::string g_hour;  // this tick's hour part, kept for its storage

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Removes the colon and the digits after it: "7:30 pm" becomes "7 pm". Text without a colon is
// copied whole.
void ClockHourInto(std::string_view clock, std::string& out) {
  const size_t colon = clock.find(':');
  if (colon == std::string_view::npos) {
    out.assign(clock.data(), clock.size());
    return;
  }
  size_t rest = colon + 1;
  while (rest < clock.size() && IsDigit(clock[rest])) ++rest;
  out.assign(clock.data(), colon);
  out.append(clock.data() + rest, clock.size() - rest);
}

// Empty parts are skipped, so no stray ", " appears.
void Join(std::string& line, const std::string& part) {
  if (part.empty()) return;
  if (!line.empty()) line += ", ";
  line += part;
}

}  // namespace

SpeedDecision DecideSpeed(const SpeedState& read, SpeedWatch& watch, uint64_t now) {
  // A reading equal to the stated one also drops any pending candidate, so a speed that is left
  // and then returned to starts its wait again.
  if (read == watch.speed_state) {
    watch.candidate_since = 0;
    return SpeedDecision::kNone;
  }
  // A pause skips the settle wait and is stated at once.
  if (read.paused == 0) {
    if (watch.candidate_since != 0 && read == watch.speed_candidate) {
      if (now - watch.candidate_since < kSpeedSettleMs) return SpeedDecision::kNone;
    } else {
      // Logs only when the candidate differs from the last one, not when the wait for the same
      // speed is restarted.
      if (read != watch.speed_candidate) LogVerbose("game speed: running level %d (settling)", read.level);
      watch.speed_candidate = read;
      watch.candidate_since = now;
      return SpeedDecision::kNone;
    }
  }
  watch.speed_state = read;
  watch.candidate_since = 0;
  LogLine("game speed: %s level %d", read.paused != 0 ? "paused" : "running", read.level);
  return read.paused != 0 ? SpeedDecision::kPaused : SpeedDecision::kRunning;
}

void WatchGameSpeed(uint32_t screen) {
  // Any screen other than the live view, or a hidden control, clears watched_control so that the
  // next visible control counts as new.
  const uint32_t control = IsA(screen, kLiveViewClass) ? FindViewControl(screen) : 0;
  if (control == 0 || !WindowVisible(control)) {
    g_watch.watched_control = 0;
    return;
  }
  const SpeedButtons buttons = ReadSpeedButtons(control);
  SpeedState read;
  read.paused = buttons.paused ? 1 : 0;
  read.level = buttons.running;
  const bool new_control = control != g_watch.watched_control;
  // Runs before the new-control return, so the hour is learned on the first look without being
  // announced.
  WatchClockHour(control, new_control);
  if (new_control) {
    // The state the view already has is taken without a word.
    g_watch.watched_control = control;
    g_watch.speed_state = read;
    g_watch.candidate_since = 0;
    return;
  }
  switch (DecideSpeed(read, g_watch, NowMs())) {
    // A pause speaks the whole status line, while a running speed says only the speed text.
    case SpeedDecision::kPaused: SpeakStatusLine(control); break;
    case SpeedDecision::kRunning: SayAndRecord(GameSpeedText(control)); break;
    case SpeedDecision::kNone: break;
  }
}

void WatchClockHour(uint32_t view_control, bool first_look) {
  if (!ViewControlRawText(view_control, g_watch.clock) || g_watch.clock.empty()) return;
  ClockHourInto(g_watch.clock, g_hour);
  // The first hour ever read is not a change, since last_hour is still empty.
  const bool changed = !g_watch.last_hour.empty() && g_watch.last_hour != g_hour;
  // Copied into the kept storage rather than swapped, so that neither buffer has
  // to grow again on the next tick.
  if (g_watch.last_hour != g_hour) g_watch.last_hour.assign(g_hour);
  if (!first_look && changed && HoursEnabled())
    SayAndRecord(FormatString(ModText(kMsgItIsName), GameTextToUtf8(g_watch.clock)));
}

void SpeakStatusLine(uint32_t view_control) {
  std::string line = GameSpeedText(view_control);
  Join(line, ViewControlText(view_control));
  // A funds button adds its name, or the unlimited-funds text when funds are unlimited.
  const uint32_t funds = ViewControlFirstButton(view_control);
  if (funds != 0) Join(line, IsUnlimitedFunds() ? std::string(ModText(kMsgNoFamilyUnlimitedFunds)) : WindowName(funds));
  FocusStatusGroup();
  SayAndRecord(line);
}

std::string ClockHour(std::string_view clock) {
  std::string hour;
  ClockHourInto(clock, hour);
  return hour;
}

bool HoursEnabled() { return HoursOn(); }

// The announcement is no event: it is not recorded.
void ToggleHourAnnouncements() {
  // ToggleSetting returning 1 means the setting is now on.
  Speak(ModText(ToggleSetting(SettingKey::kHours) == 1 ? kMsgEachNewHourSaid : kMsgHoursNoLongerSaid), false);
}

void ResetGameSpeedWatch() {
  g_watch.watched_control = 0;
  g_watch.speed_state = SpeedState{};
  g_watch.speed_candidate = SpeedState{};
  g_watch.candidate_since = 0;
  g_watch.last_hour.clear();
}

const SpeedWatch& CurrentSpeedWatch() { return g_watch; }

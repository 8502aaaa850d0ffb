#include "host/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace galo {
namespace {

std::string ext(int scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}

struct DecodeCase {
  const char* name;
  std::vector<std::string> reads;  // one read each, 1 ms apart
  std::vector<std::string> keys;   // what the program gets
};

// Decodes the reads, then lets the escape wait run out.
std::vector<std::string> decode(const std::vector<std::string>& reads) {
  KeyDecoder decoder;
  std::vector<std::string> keys;
  int64_t now = 1'000'000'000;
  for (const std::string& bytes : reads) {
    decoder.feed(bytes, now, keys);
    now += 1'000'000;
  }
  decoder.feed("", now + KeyDecoder::kEscapeWaitNanoseconds, keys);
  EXPECT_FALSE(decoder.pending());
  return keys;
}

class KeyDecoderTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderTest, GivesThePcKeys) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(decode(c.reads), c.keys);
}

const std::string kEsc = "\x1b";

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDecoderTest,
    ::testing::Values(
        // Ordinary keys.
        DecodeCase{"Letters", {"aZ5 "}, {"a", "Z", "5", " "}},
        DecodeCase{"EnterFromCarriageReturnAndLineFeed", {"\r\n"}, {"\r", "\r"}},
        DecodeCase{"TabAndBackspace", {"\t\b\x7f"}, {"\t", "\b", "\b"}},
        DecodeCase{"NulIsDropped", {std::string("a\0b", 3)}, {"a", "b"}},
        DecodeCase{"Utf8ToCp437", {"ñÑé"}, {"\xa4", "\xa5", "\x82"}},
        DecodeCase{"Utf8WithoutCp437CodeDropped", {"€x"}, {"x"}},
        DecodeCase{"Utf8SplitAcrossReads", {"\xc3", "\xb1"}, {"\xa4"}},
        DecodeCase{"StrayContinuationByteDropped", {"\x80q"}, {"q"}},
        // Arrows: normal and application mode, modified, rxvt shifted.
        DecodeCase{"ArrowsCsi", {"\x1b[A\x1b[B\x1b[D\x1b[C"}, {ext(72), ext(80), ext(75), ext(77)}},
        DecodeCase{"ArrowsSs3", {"\x1bOA\x1bOB\x1bOD\x1bOC"}, {ext(72), ext(80), ext(75), ext(77)}},
        DecodeCase{"ArrowsWithModifiers", {"\x1b[1;5A\x1b[1;2B"}, {ext(72), ext(80)}},
        DecodeCase{"ArrowsRxvtShifted", {"\x1b[a\x1bOb"}, {ext(72), ext(80)}},
        DecodeCase{"AltArrowAsEscPrefix", {"\x1b\x1b[A"}, {ext(72)}},
        // Home, End, PgUp, PgDn, Ins, Del.
        DecodeCase{
            "HomeEndXterm", {"\x1b[H\x1b[F\x1bOH\x1bOF"}, {ext(71), ext(79), ext(71), ext(79)}},
        DecodeCase{"HomeEndVt220", {"\x1b[1~\x1b[4~"}, {ext(71), ext(79)}},
        DecodeCase{"HomeEndRxvt", {"\x1b[7~\x1b[8~\x1b[7^"}, {ext(71), ext(79), ext(71)}},
        DecodeCase{"PageKeys", {"\x1b[5~\x1b[6~\x1b[5;5~"}, {ext(73), ext(81), ext(73)}},
        DecodeCase{
            "InsertDelete", {"\x1b[2~\x1b[3~\x1b[3$\x1b[2@"}, {ext(82), ext(83), ext(83), ext(82)}},
        // Function keys.
        DecodeCase{"F1ToF4Ss3", {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, {ext(59), ext(60), ext(61), ext(62)}},
        DecodeCase{"F1ToF4CsiModified", {"\x1b[1;2P\x1b[1;5S"}, {ext(59), ext(62)}},
        DecodeCase{"F1ToF5Vt220",
                   {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~"},
                   {ext(59), ext(60), ext(61), ext(62), ext(63)}},
        DecodeCase{"F1ToF5LinuxConsole",
                   {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"},
                   {ext(59), ext(60), ext(61), ext(62), ext(63)}},
        DecodeCase{"F6ToF10",
                   {"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"},
                   {ext(64), ext(65), ext(66), ext(67), ext(68)}},
        DecodeCase{"F11F12", {"\x1b[23~\x1b[24~\x1b[24;2~"}, {ext(133), ext(134), ext(134)}},
        // Esc on its own, and sequences split across reads.
        DecodeCase{"LoneEsc", {kEsc}, {kEsc}},
        DecodeCase{"LoneEscAtTheEndOfARead", {"P\x1b"}, {"P", kEsc}},
        DecodeCase{"TwoEscs", {"\x1b\x1b"}, {kEsc, kEsc}},
        DecodeCase{"EscBeforeALetterIsTwoKeys", {"\x1bx"}, {kEsc, "x"}},
        DecodeCase{"SplitAfterEsc", {kEsc, "[B"}, {ext(80)}},
        DecodeCase{"SplitInsideCsi", {"\x1b[2", "4~"}, {ext(134)}},
        DecodeCase{"SplitSs3", {"\x1bO", "P"}, {ext(59)}},
        DecodeCase{"ScriptedMenuWalk", {"\x1b[B\rP\x1b"}, {ext(80), "\r", "P", kEsc}},
        // Unknown sequences leave no stray keys behind.
        DecodeCase{"UnknownCsiDropped", {"\x1b[99~x\x1b[Zy\x1b[E"}, {"x", "y"}},
        DecodeCase{"RepliesDropped", {"\x1b[?1;2c\x1b[>0;95;0cq"}, {"q"}},
        DecodeCase{"UnknownSs3Dropped", {"\x1bOzk"}, {"k"}},
        DecodeCase{"FocusEventsDropped", {"\x1b[I\x1b[O"}, {}},
        DecodeCase{"BrokenSequenceKeepsTheControlByte", {"\x1b[1\r"}, {"\r"}},
        DecodeCase{"PartialSequenceAtTheWaitsEndDropped", {"\x1b[1;"}, {}},
        DecodeCase{"OverlongSequenceDropped", {"\x1b[" + std::string(40, '1') + "~a"}, {"a"}},
        // What a terminal says of itself is no key: answers to the probe,
        // reports, and strings however they end.
        DecodeCase{"PrimaryAttributesAreNoKeys", {"\x1b[?62;4c"}, {}},
        DecodeCase{
            "ALongListOfAttributesIsNoKeys", {"\x1b[?65;1;2;4;6;7;8;9;15;18;21;22;28;29c"}, {}},
        DecodeCase{"CellSizeIsNoKeys", {"\x1b[6;16;8t"}, {}},
        DecodeCase{"Vt52IdentityIsNoKeys", {"\x1b/Z"}, {}},
        DecodeCase{"DeviceControlStringIsNoKeys", {"\x1bP1$r0m\x1b\\"}, {}},
        DecodeCase{"SplitDeviceControlStringIsNoKeys", {"\x1bP>|XTerm(", "390)\x1b", "\\q"}, {"q"}},
        DecodeCase{"OscEndedByBellIsNoKeys", {"\x1b]11;rgb:0000/0000/0000\x07x"}, {"x"}},
        DecodeCase{"OscEndedByStIsNoKeys", {"\x1b]10;rgb:ffff/ffff/ffff\x1b\\"}, {}},
        DecodeCase{"ApcIsNoKeys", {"\x1b_Gi=31;OK\x1b\\"}, {}},
        DecodeCase{"StringCutShortByCancelIsNoKeys",
                   {"\x1bPab\x18"
                    "c"},
                   {"c"}},
        DecodeCase{"StringCutShortByASequence", {"\x1bPabc\x1b[A"}, {ext(0x48)}},
        DecodeCase{"AnUnendedStringIsDroppedAtTheWaitsEnd", {"\x1b]0;title"}, {}},
        DecodeCase{"AnswersBetweenKeysLeaveTheKeys",
                   {"a\x1b[A\x1b[6;16;8tb\x1b[?1;2cc"},
                   {"a", ext(0x48), "b", "c"}},
        DecodeCase{
            "OverlongAnswerIsDroppedWhole", {"\x1b[?1", std::string(300, ';') + "4c", "k"}, {"k"}},
        // Alt with a key that is an intermediate byte: Esc, then the key.
        DecodeCase{"AltSlashIsEscThenSlash", {"\x1b/"}, {kEsc, "/"}},
        // Keypad in application mode.
        DecodeCase{"KeypadApplicationMode", {"\x1bOM\x1bOp\x1bOy\x1bOk"}, {"\r", "0", "9", "+"}}),
    [](const ::testing::TestParamInfo<DecodeCase>& caseInfo) { return caseInfo.param.name; });

// A lone Esc waits for the rest of a sequence, but no longer than the
// escape wait; a byte after the wait starts a new key.
TEST(KeyDecoderTiming, EscIsReportedOnlyOnceTheWaitIsOver) {
  KeyDecoder decoder;
  std::vector<std::string> keys;
  decoder.feed(kEsc, 0, keys);
  decoder.feed("", KeyDecoder::kEscapeWaitNanoseconds - 1, keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.pending());
  decoder.feed("", KeyDecoder::kEscapeWaitNanoseconds, keys);
  EXPECT_EQ(keys, std::vector<std::string>{kEsc});

  keys.clear();
  decoder.feed(kEsc, 100'000'000, keys);
  decoder.feed("[A", 100'000'000 + KeyDecoder::kEscapeWaitNanoseconds + 1, keys);
  EXPECT_EQ(keys, (std::vector<std::string>{kEsc, "[", "A"}));
}

// Once the probe is sent, an answer that the line splits far more than the
// escape wait apart is still an answer, in whatever place it is split.
TEST(KeyDecoderAnswers, AnAnswerSplitSlowlyIsStillNoKeys) {
  const std::vector<std::vector<std::string>> answers = {
      {"\x1b", "[?62;4c"},
      {"\x1b[", "?62;4c"},
      {"\x1b[?6", "2;4", "c"},
      {"\x1b", "/Z", "\x1b[?62;4c"},
      {"\x1bP", "1$r0m\x1b", "\\", "\x1b[?62;4c"},
      {"\x1b]", "11;rgb:0/0/0", "\x07", "\x1b[?62;4c"},
  };
  for (const std::vector<std::string>& reads : answers) {
    KeyDecoder decoder;
    decoder.awaitAnswers(0);
    std::vector<std::string> keys;
    int64_t now = 5'000'000;
    for (const std::string& bytes : reads) {
      decoder.feed(bytes, now, keys);
      now += 200'000'000;  // a link that takes its time
      decoder.feed("", now - 1, keys);
    }
    EXPECT_EQ(keys, std::vector<std::string>{}) << reads[0] << reads[1];
    EXPECT_TRUE(decoder.answers().answered) << reads[0] << reads[1];
    EXPECT_TRUE(decoder.answers().sixel) << reads[0] << reads[1];
    EXPECT_FALSE(decoder.pending()) << reads[0] << reads[1];
  }
}

// The longer wait holds only while the answer is awaited: a lone Esc that
// a person typed is a key once the answer came or its time ran out.
TEST(KeyDecoderAnswers, ALoneEscIsAKeyOnceTheAnswerCameOrCouldNoLonger) {
  constexpr int64_t kWait = KeyDecoder::kEscapeWaitNanoseconds;
  {
    KeyDecoder decoder;
    decoder.awaitAnswers(0);
    std::vector<std::string> keys;
    decoder.feed("\x1b[6;20;10t\x1b[?63;1c", 1'000'000, keys);
    EXPECT_EQ(decoder.answers().cellWidth, 10);
    EXPECT_EQ(decoder.answers().cellHeight, 20);
    EXPECT_FALSE(decoder.answers().sixel);
    decoder.feed(kEsc, 100'000'000, keys);
    EXPECT_EQ(decoder.pendingUntil(), 100'000'000 + kWait);
    decoder.feed("", 100'000'000 + kWait, keys);
    EXPECT_EQ(keys, std::vector<std::string>{kEsc});
  }
  {
    KeyDecoder decoder;
    decoder.awaitAnswers(0);
    std::vector<std::string> keys;
    decoder.feed(kEsc, 100'000'000, keys);
    EXPECT_EQ(decoder.pendingUntil(), KeyDecoder::kAnswerWaitNanoseconds);
    decoder.feed("", KeyDecoder::kAnswerWaitNanoseconds - 1, keys);
    EXPECT_TRUE(keys.empty());
    decoder.feed("", KeyDecoder::kAnswerWaitNanoseconds, keys);
    EXPECT_EQ(keys, std::vector<std::string>{kEsc});
    // Its time over, the answer no longer holds a key back.
    keys.clear();
    decoder.feed(kEsc, 2'000'000'000, keys);
    decoder.feed("", 2'000'000'000 + kWait, keys);
    EXPECT_EQ(keys, std::vector<std::string>{kEsc});
  }
}

TEST(KeyDecoderTiming, FinishReportsAWaitingEscAtOnce) {
  KeyDecoder decoder;
  std::vector<std::string> keys;
  decoder.feed("\r\x1b", 0, keys);
  decoder.finish(keys);
  EXPECT_EQ(keys, (std::vector<std::string>{"\r", kEsc}));
  EXPECT_FALSE(decoder.pending());
}

}  // namespace
}  // namespace galo

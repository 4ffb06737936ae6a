// Customer parameter file reader. Any file either loads all 50 words, or fails with -3 (a
// section or key missing) or -4 (a value that is no word) before the last word. A file that
// loads, saved again, is the one fixed 665-byte layout of those words and loads back to them.
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "link/QVSB_PARDAT.h"

namespace {

// Word values that no seed file holds, so that a word the reader did not store stands out.
void FillWithMarks(QVS_PARAMETER& record) {
  for (int n = 0; n < PAR_WORD_COUNT; ++n)
    PAR_SetWord(record, n, static_cast<uint16_t>(0xA5A5 ^ n));
}

// The file the writer must produce for `record`, composed here on its own.
std::string ExpectedFile(const QVS_PARAMETER& record) {
  std::string text = "[Parameter]\r\n";
  for (int n = 0; n < PAR_WORD_COUNT; ++n) {
    char line[32];
    std::snprintf(line, sizeof line, "%02d = \"%04X\"\r\n", n, PAR_GetWord(record, n));
    text += line;
  }
  return text + "\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = FuzzWriteFile("input.par", data, size);
  FillWithMarks(glbParameter);
  const QVS_PARAMETER before = glbParameter;

  const int loaded = COM_ReadParameterFromFile(input.c_str(), PAR_WORD_COUNT);
  FUZZ_CHECK(loaded == 0 || loaded == -3 || loaded == -4);
  if (loaded != 0) {
    // The word that failed and all after it keep their values; the last one certainly does.
    FUZZ_CHECK(PAR_GetWord(glbParameter, PAR_WORD_COUNT - 1) ==
               PAR_GetWord(before, PAR_WORD_COUNT - 1));
    return 0;
  }

  const QVS_PARAMETER accepted = glbParameter;
  const std::string saved = FuzzHome() + "/saved.par";
  FUZZ_CHECK(COM_WriteParameterToFile(saved.c_str(), PAR_WORD_COUNT) == 0);
  FUZZ_CHECK(std::memcmp(&glbParameter, &accepted, sizeof accepted) == 0);
  FUZZ_CHECK(FuzzReadFile(saved) == ExpectedFile(accepted));

  FillWithMarks(glbParameter);
  FUZZ_CHECK(COM_ReadParameterFromFile(saved.c_str(), PAR_WORD_COUNT) == 0);
  FUZZ_CHECK(std::memcmp(&glbParameter, &accepted, sizeof accepted) == 0);
  return 0;
}

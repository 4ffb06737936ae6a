// The text catalogues in the Windows build: the language index chooses the catalogue (every
// index but 1 is German), the texts keep their UTF-8 bytes, and the language list is filled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/QVSB_LANG.h"
#include "ui_seam.h"

namespace {

TEST(WineCatalogue, LanguageIndexChoosesTheCatalogueAndTheRunTimesLanguage) {
  for (int sprache : {0, 1, 7, -1}) {
    SCOPED_TRACE(sprache);
    INI_LeseSprachDatei(sprache, glb_texte);
    EXPECT_STREQ(glb_texte[133], sprache == 1 ? "Warning!" : "Warnung!");
    EXPECT_EQ(RecordedRunTimeLanguage(), sprache == 1 ? "en" : "de");
  }
}

TEST(WineCatalogue, GermanTextsKeepTheirUtf8Bytes) {
  INI_LeseSprachDatei(0, glb_texte);
  EXPECT_EQ(std::string(glb_texte[89]), "Warnausg\xC3\xA4nge:");
}

TEST(WineCatalogue, LanguageListHoldsBothLanguagesInIndexOrder) {
  ForgetRecordedUi();
  INI_GetSprachen(3, 4);
  INI_GetSprachen(3, 4);  // filled afresh, not appended
  EXPECT_EQ(RecordedListLabels(3, 4), (std::vector<std::string>{"Deutsch", "English"}));
}

}  // namespace

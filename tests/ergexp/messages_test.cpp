// Message catalogue and locale separators over the fake platform.
#include "ergexp/startup/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake_platform.h"

namespace {

// Checks how the message catalogue is filled from its defaults and an optional message file, and
// how the two locale separators are read from the system profile. The message tests place a file
// in the fake file system, or none, and then call Load(), which reads it into a new catalogue
// through the fake environment. Results are looked at by position in texts and by key through
// Text(), so the key list below has to stand in the same order as the catalogue. The separator
// tests fill the fake system profile instead and need no message file.
constexpr const char* kMsgFile = "/opt/praxis/ergexp.MSG";

// The catalogue's keys in their order.
const char* const kKeys[MessageCatalogue::kEntries] = {
    "name",
    "heuteist",
    "der",
    "derfragebogen",
    "konntenichtgeladenwerden",
    "printernotready",
    "ch_retry",
    "ch_abort",
    "wrongbirthday",
    "signonmissing",
    "signoncheck1",
    "signoncheck2",
    "signoncheck3",
    "programhalted",
    "printoutat",
    "nomoreqns",
    "noram",
    "qndfile",
    "isnovalidqnd",
    "isdifferentversion",
    "couldnotbeloaded",
    "couldnotbesaved",
    "measurementusing",
    "xgrpidempty",
    "xgrpid",
    "xinitials",
    "xdob",
    "xage",
    "xyears",
    "xName",
    "xCompany",
    "xPosition",
    "xAddress",
    "xZipCity",
    "xPhone",
    "xFax",
    "xInsurancetype",
    "xInsurancename",
    "xInsurancenumber",
    "xInsurednumber",
    "xVknr",
    "xInsuredstatus",
    "xstatusextension",
    "xCardvalid",
    "xPhysiciannumber",
    "xSex",
    "xEthnicity",
    "xGroup",
    "xSubgroup",
    "xCycle",
    "xSubcycle",
    "xRater",
    "xInfosource",
    "xAssessment",
    "timeofqn",
    "from",
    "xuntil",
    "durationofqn",
    "xresults",
    "pls2inis",
    "plsdob",
    "errdobday",
    "errdobmn",
    "errdobyr",
    "missinganswers",
    "missinganswer",
    "onqn",
    "stackofl",
    "stackufl",
    "thanx",
    "err1",
    "err2",
    "freemem",
    "largestblock",
    "qnrequires",
    "moreloadableqns",
    "loadedqns",
    "bytes",
    "backto",
    "withanykey",
    "startafter",
    "mo",
    "di",
    "mi",
    "do",
    "fr",
    "sa",
    "so",
    "ThankYouBox",
    "msgnot_everything_loaded",
    "willpresentthis",
    "willpresentthese",
    "plsfirstname",
    "plslastname",
    "plsPID",
    "plsName",
    "plsInitials",
    "plsCompany",
    "plsPosition",
    "plsAddress",
    "plsZIP",
    "plsCity",
    "plsPhone",
    "plsFax",
    "plsInsurancetype",
    "plsInsurancename",
    "plsInsurancenumber",
    "plsInsurednumber",
    "plsVknr",
    "plsInsuredstatus",
    "plsstatusextension",
    "plsCardvalid",
    "plsPhysiciannumber",
    "plsSex",
    "plsEthnicity",
    "plsGroup",
    "plsSubgroup",
    "plsCycle",
    "plsSubcycle",
    "plsRater",
    "plsInfosource",
    "plsAssessment",
    "confirmwindowheading",
    "confirmquestion",
    "confirmok",
    "confirmreject",
    "confirmabort",
    "unsaved_files_end",
    "ExitBoxCaption",
    "unsaved_files_clear",
    "ClearBoxCaption",
    "errprint",
    "errdatafolder",
    "errselectedfolder",
    "errdirdatafolder",
    "errnomorequires1",
    "errnomorequires2",
    "errnomorequestions1",
    "errnomorequestions2",
    "errnomorefs1",
    "errnomorefs2",
    "errnomoreawfs1",
    "errnomoreawfs2",
    "errnomoreobjs1",
    "errnomoreobjs2",
    "errincompatiblefile",
    "errchecktextunspecific",
    "errchecktextnotempty",
    "errchecktextnumber",
    "errchecktextpnumber",
    "errchecktexttime",
    "errchecktextdate",
    "errinvalidchars",
    "errfilenamesusedup",
    "qnnr",
    "whichtodel",
    "isreferenced",
    "isreferencedCB",
    "editafterwards",
    "labelresult",
    "labelquestionnaire",
    "labelfrage",
    "labelof",
    "labelcontinue",
    "newexplanation",
    "newexplanation2",
    "newquestion",
    "newawflabel",
    "newquestionnairelong",
    "newquestionnaireshort",
    "plsmoreinfo",
    "plswhycant",
    "plswhydont",
    "errcbdestunavail",
    "errgosubreturnstackoverflow",
    "dontwantemptyCBFs",
    "dontwantemptyFs",
    "errgenexport",
    "successgenexport",
    "wintitlegenexport",
    "errgenlist",
    "errproclist",
    "errfiledefective",
    "dirloadedqdws",
};

// gtest builds a new fixture for each test, so the fake file system starts without a message file
// and nothing added by one test reaches another.
class MessagesTest : public ::testing::Test {
 protected:
  // Reads the file as it stands at the moment of the call, so a test has to add its file first.
  // The catalogue comes back by value, which lets a test hold the state before and after a change
  // side by side.
  MessageCatalogue Load() {
    MessageCatalogue catalogue;
    LoadMessages(platform.env, kMsgFile, &catalogue);
    return catalogue;
  }
  FakePlatform platform;
};

TEST_F(MessagesTest, WithoutMessageFileEveryEntryHasItsDefault) {
  MessageCatalogue c = Load();
  // The expected texts are single-byte text, with \xA0 as the no-break space. Some literals are
  // split in two because a hex escape swallows the hex digits that follow it: "\xDC" and "berpr"
  // written as one literal would be read as the escape \xDCb.
  const struct {
    const char* key;
    std::string text;
  } telling[] = {
      {"name", "Velmar Kondiskop"},
      {"heuteist", "Heute ist\xA0"},
      {"der", ", der\xA0"},
      {"printernotready",
       "Der Drucker ist nicht bereit. Bitte Schwester rufen! (wiederholen/abbrechen?)"},
      {"ch_retry", "W"},
      {"ch_abort", "A"},
      {"programhalted", "Programm abgebrochen."},
      {"isdifferentversion", " wurde f\xFCr eine andere Frabina-Version erstellt."},
      {"xgrpidempty", "Gruppe/PID:   *"},
      {"freemem", "Freier Speicher:\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0"},
      {"mo", "Montag"},
      {"di", "Dienstag"},
      {"mi", "Mittwoch"},
      {"do", "Donnerstag"},
      {"fr", "Freitag"},
      {"sa", "Samstag"},
      {"so", "Sonntag"},
      {"msgnot_everything_loaded",
       "Frabina's Speicher reichte nicht aus, um alle Objekte dieser Datei zu laden."},
      {"confirmwindowheading",
       "\xDC"
       "berpr\xFC"
       "fung der Patientendaten"},
      {"confirmquestion", "Sind diese Patientendaten f\xFCr die folgende Befragung korrekt?"},
      {"confirmok", "Ja"},
      {"confirmreject", "Nein"},
      {"confirmabort", "Abbrechen"},
      {"errfilenamesusedup",
       "Die verf\xFCgbaren Dateinamen f\xFCr *.frb-Ergebnisdateien sind bald verbraucht. Bitte "
       "informieren Sie einen Systembetreuer!"},
  };
  for (const auto& row : telling) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(c.Text(row.key).view(), row.text);
  }
  // The others are German texts of their own, none empty, none longer than 156.
  for (size_t i = 0; i < MessageCatalogue::kEntries; ++i) {
    SCOPED_TRACE(kKeys[i]);
    EXPECT_FALSE(c.texts[i].empty());
    EXPECT_LE(c.texts[i].size(), 156u);
    // Ties the key to its position: Text() has to give the entry at the index the key has in the
    // list. Two entries with equal defaults would hide a swap here; the numbered values of the
    // next test would not.
    EXPECT_EQ(c.Text(kKeys[i]), c.texts[i]);
  }
  // Positions count from 0: name is 0, programhalted 13 and mo 81. A key inserted or removed ahead
  // of them shifts these indexes.
  EXPECT_EQ(c.texts[0], "Velmar Kondiskop");
  EXPECT_EQ(c.texts[13], "Programm abgebrochen.");
  EXPECT_EQ(c.texts[81], "Montag");
  // An unknown key gives an empty text, so a caller cannot tell it from an entry that the message
  // file sets to nothing.
  EXPECT_EQ(c.Text("unknownkey"), "");
  EXPECT_EQ(c.Text("NAME"), "");  // reading goes by the catalogue's own key
  // The message file is only read.
  EXPECT_FALSE(platform.fs.Exists(kMsgFile));
}

TEST_F(MessagesTest, EveryKeyIsLookedUpInCatalogueOrder) {
  std::string file = "[FrabwinMessages]\r\n";
  // Each key gets its own index as its value, so an entry filled from the wrong key shows at once.
  // Some keys begin alike: missinganswers (64) stands before missinganswer (65), so a lookup that
  // compared only the start of a line would give #64 for both.
  for (size_t i = 0; i < MessageCatalogue::kEntries; ++i) {
    file += std::string(kKeys[i]) + "=#" + std::to_string(i) + "\r\n";
  }
  platform.fs.AddFile(kMsgFile, file);
  MessageCatalogue c = Load();
  for (size_t i = 0; i < MessageCatalogue::kEntries; ++i) {
    SCOPED_TRACE(kKeys[i]);
    std::string expected = "#";  // appended: GCC 12 -Wrestrict misreads "#" + to_string
    expected += std::to_string(i);
    EXPECT_EQ(c.texts[i].view(), expected);
  }
}

TEST_F(MessagesTest, OneOverrideChangesOnlyThatEntry) {
  // Has to be loaded before AddFile: taken afterwards, it would hold the override too and no
  // longer serve as the plain defaults.
  MessageCatalogue defaults = Load();
  platform.fs.AddFile(kMsgFile, "[FrabwinMessages]\r\nprogramhalted=Abbruch.\r\n");
  MessageCatalogue c = Load();
  for (size_t i = 0; i < MessageCatalogue::kEntries; ++i) {
    SCOPED_TRACE(kKeys[i]);
    // One side is made a std::string because == on two char pointers would compare addresses, not
    // text.
    if (std::string(kKeys[i]) == "programhalted") {
      EXPECT_EQ(c.texts[i], "Abbruch.");
    } else {
      // A key that the section does not name falls back to its own default, just as when there is
      // no file at all.
      EXPECT_EQ(c.texts[i], defaults.texts[i]);
    }
  }
}

TEST_F(MessagesTest, LookupRules) {
  // One file for several rules: a key under another section is passed over, section and key names
  // match in any case, blanks around the key and the value are dropped, and of two entries with
  // the same key the first one counts. The lines end in LF alone here, which is accepted like the
  // CR LF of the other tests.
  platform.fs.AddFile(kMsgFile,
                      "[Other]\nprogramhalted=falsch\n"
                      "[frabwinmessages]\n"
                      "name=\n"
                      "  PROGRAMHALTED = Abbruch der Befragung.  \n"
                      "programhalted=zweiter Eintrag\n");
  MessageCatalogue c = Load();
  EXPECT_EQ(c.Text("name"), "");  // present but empty: not the default
  EXPECT_EQ(c.Text("programhalted"), "Abbruch der Befragung.");
  EXPECT_EQ(c.Text("di"), "Dienstag");
}

TEST_F(MessagesTest, ValueLongerThan253IsCutTo253) {
  // A value that is too long is neither refused nor replaced by the default: of 300 characters the
  // first 253 stay.
  const std::string long_value(300, 'x');
  platform.fs.AddFile(kMsgFile, "[FrabwinMessages]\r\nmo=" + long_value + "\r\n");
  MessageCatalogue c = Load();
  EXPECT_EQ(c.Text("mo").view(), std::string(253, 'x'));
}

TEST_F(MessagesTest, Utf8MessageFileIsRead) {
  // The file holds each u umlaut as the two bytes C3 BC and has no byte order mark, yet the
  // catalogue gets the single byte FC, the same form as in its defaults.
  platform.fs.AddFile(kMsgFile,
                      "[FrabwinMessages]\nprogramhalted=Befragung abgebrochen, zur\xC3\xBC"
                      "ck zum Men\xC3\xBC.\n");
  MessageCatalogue c = Load();
  EXPECT_EQ(c.Text("programhalted"),
            "Befragung abgebrochen, zur\xFC"
            "ck zum Men\xFC.");
}

TEST(LocaleSeparatorsTest, FromTheSystemProfile) {
  // The two flags tell a missing key from an empty one, since the results differ: missing gives
  // the default ',' or '.', empty gives NUL. Of a longer value only the first character counts, so
  // ",;" gives ','. The keys are independent of each other, as the last row shows.
  const struct {
    const char* name;
    bool has_decimal;
    std::string decimal;
    bool has_thousand;
    std::string thousand;
    char expected_decimal;
    char expected_thousand;
  } cases[] = {
      {"missing: defaults", false, "", false, "", ',', '.'},
      {"English settings", true, ".", true, ",", '.', ','},
      {"first character only", true, ",;", true, "'x", ',', '\''},
      {"empty gives NUL", true, "", true, "", '\0', '\0'},
      {"one missing", false, "", true, " ", ',', ' '},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    FakePlatform platform;
    // Assigning creates the key, and an empty value would then give NUL. A row for a missing key
    // must therefore leave the profile untouched.
    if (row.has_decimal) platform.env.system_profile["Intl"]["sDecimal"] = row.decimal;
    if (row.has_thousand) platform.env.system_profile["Intl"]["sThousand"] = row.thousand;
    LocaleSeparators separators;
    // Start values that no row expects, so a separator that the call fails to set is noticed.
    separators.decimalseparator = 'D';
    separators.thousandseparator = 'T';
    ReadLocaleSeparators(platform.env, &separators);
    EXPECT_EQ(separators.decimalseparator, row.expected_decimal);
    EXPECT_EQ(separators.thousandseparator, row.expected_thousand);
  }
}

TEST(LocaleSeparatorsTest, OtherSectionsAreNotRead) {
  FakePlatform platform;
  // This '.' would turn up as the decimal separator if a section with a similar name were taken
  // for Intl.
  platform.env.system_profile["International"]["sDecimal"] = ".";
  LocaleSeparators separators;
  ReadLocaleSeparators(platform.env, &separators);
  EXPECT_EQ(separators.decimalseparator, ',');
  EXPECT_EQ(separators.thousandseparator, '.');
}

}  // namespace

// The message catalogue of the questionnaire program's user interface and the locale's
// number separators.
#include "ergexp/startup/messages.h"

namespace {

struct MessageDefault {
  std::string_view key;
  std::string_view text;  // Windows-1252; "\xA0" is the no-break space the layouts rely on
};

// Every key in catalogue order, with its built-in German text.
constexpr MessageDefault kMessages[MessageCatalogue::kEntries] = {
    {"name", "Velmar Kondiskop"},
    {"heuteist", "Heute ist\xA0"},
    {"der", ", der\xA0"},
    {"derfragebogen", "Der Fragebogen\xA0"},
    {"konntenichtgeladenwerden", " konnte nicht geladen werden."},
    {"printernotready",
     "Der Drucker ist nicht bereit. Bitte Schwester rufen! (wiederholen/abbrechen?)"},
    {"ch_retry", "W"},
    {"ch_abort", "A"},
    {"wrongbirthday",
     "Das Geburtsdatum ist ung\xFCltig. Bitte pr\xFC"
     "fen Sie Ihre Eingabe."},
    {"signonmissing", "Die Anmeldung fehlt. Bitte melden Sie sich zuerst an."},
    {"signoncheck1",
     "Bitte pr\xFC"
     "fen Sie Ihre Angaben:"},
    {"signoncheck2", "Stimmen Name und Geburtsdatum?"},
    {"signoncheck3", "Wenn nicht, rufen Sie bitte die Schwester."},
    {"programhalted", "Programm abgebrochen."},
    {"printoutat", "Ausdruck am\xA0"},
    {"nomoreqns", "Es sind keine weiteren Frageb\xF6gen vorhanden."},
    {"noram", "Nicht gen\xFCgend Arbeitsspeicher."},
    {"qndfile", "Fragebogendatei\xA0"},
    {"isnovalidqnd", " ist keine g\xFCltige Fragebogendatei."},
    {"isdifferentversion", " wurde f\xFCr eine andere Frabina-Version erstellt."},
    {"couldnotbeloaded", " konnte nicht geladen werden."},
    {"couldnotbesaved", " konnte nicht gespeichert werden."},
    {"measurementusing", "Messung mit\xA0"},
    {"xgrpidempty", "Gruppe/PID:   *"},
    {"xgrpid", "Gruppe/PID:\xA0\xA0\xA0"},
    {"xinitials", "Initialen:\xA0\xA0\xA0\xA0"},
    {"xdob", "Geburtsdatum:\xA0"},
    {"xage", "Alter:\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0"},
    {"xyears", " Jahre"},
    {"xName", "Name:\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0"},
    {"xCompany", "Firma:\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0"},
    {"xPosition", "Position:\xA0\xA0\xA0\xA0\xA0"},
    {"xAddress", "Anschrift:\xA0\xA0\xA0\xA0"},
    {"xZipCity", "PLZ/Ort:\xA0\xA0\xA0\xA0\xA0\xA0"},
    {"xPhone", "Telefon:\xA0\xA0\xA0\xA0\xA0\xA0"},
    {"xFax", "Telefax:\xA0\xA0\xA0\xA0\xA0\xA0"},
    {"xInsurancetype", "Versicherungsart:\xA0"},
    {"xInsurancename", "Krankenkasse:\xA0"},
    {"xInsurancenumber", "Kassennummer:\xA0"},
    {"xInsurednumber", "Versichertennummer:\xA0"},
    {"xVknr", "VKNR:\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0"},
    {"xInsuredstatus", "Versichertenstatus:\xA0"},
    {"xstatusextension", "Statuserg\xE4nzung:\xA0"},
    {"xCardvalid", "Karte g\xFCltig bis:\xA0"},
    {"xPhysiciannumber", "Arztnummer:\xA0\xA0\xA0"},
    {"xSex", "Geschlecht:\xA0\xA0\xA0"},
    {"xEthnicity", "Herkunft:\xA0\xA0\xA0\xA0\xA0"},
    {"xGroup", "Gruppe:\xA0\xA0\xA0\xA0\xA0\xA0\xA0"},
    {"xSubgroup", "Untergruppe:\xA0\xA0"},
    {"xCycle", "Zyklus:\xA0\xA0\xA0\xA0\xA0\xA0\xA0"},
    {"xSubcycle", "Unterzyklus:\xA0\xA0"},
    {"xRater", "Beurteiler:\xA0\xA0\xA0"},
    {"xInfosource", "Informationsquelle:\xA0"},
    {"xAssessment", "Erhebung:\xA0\xA0\xA0\xA0\xA0"},
    {"timeofqn", "Zeitpunkt der Befragung:\xA0"},
    {"from", "von\xA0"},
    {"xuntil", " bis\xA0"},
    {"durationofqn", "Dauer der Befragung:\xA0"},
    {"xresults", "Ergebnisse"},
    {"pls2inis", "Bitte geben Sie die Anfangsbuchstaben Ihres Vor- und Nachnamens ein."},
    {"plsdob", "Bitte geben Sie Ihr Geburtsdatum ein (TT.MM.JJJJ)."},
    {"errdobday", "Der Tag des Geburtsdatums ist ung\xFCltig."},
    {"errdobmn", "Der Monat des Geburtsdatums ist ung\xFCltig."},
    {"errdobyr", "Das Jahr des Geburtsdatums ist ung\xFCltig."},
    {"missinganswers", " Fragen wurden nicht beantwortet."},
    {"missinganswer", " Frage wurde nicht beantwortet."},
    {"onqn", " im Fragebogen\xA0"},
    {"stackofl",
     "Interner Fehler: Stapel\xFC"
     "berlauf."},
    {"stackufl", "Interner Fehler: Stapelunterlauf."},
    {"thanx", "Vielen Dank f\xFCr Ihre Mitarbeit!"},
    {"err1", "Fehler:\xA0"},
    {"err2", "Bitte informieren Sie einen Systembetreuer."},
    {"freemem", "Freier Speicher:\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0"},
    {"largestblock", "Gr\xF6\xDFter freier Block:\xA0\xA0\xA0\xA0"},
    {"qnrequires", "Der Fragebogen ben\xF6tigt\xA0"},
    {"moreloadableqns", "Weitere ladbare Frageb\xF6gen:\xA0"},
    {"loadedqns", "Geladene Frageb\xF6gen:\xA0"},
    {"bytes", " Bytes"},
    {"backto",
     "Zur\xFC"
     "ck zu\xA0"},
    {"withanykey", "mit einer beliebigen Taste."},
    {"startafter", "Start nach\xA0"},
    {"mo", "Montag"},
    {"di", "Dienstag"},
    {"mi", "Mittwoch"},
    {"do", "Donnerstag"},
    {"fr", "Freitag"},
    {"sa", "Samstag"},
    {"so", "Sonntag"},
    {"ThankYouBox",
     "Vielen Dank! Die Befragung ist beendet. Bitte geben Sie das Ger\xE4t an die Schwester zur\xFC"
     "ck."},
    {"msgnot_everything_loaded",
     "Frabina's Speicher reichte nicht aus, um alle Objekte dieser Datei zu laden."},
    {"willpresentthis", "Ihnen wird nun der folgende Fragebogen vorgelegt:"},
    {"willpresentthese", "Ihnen werden nun die folgenden Frageb\xF6gen vorgelegt:"},
    {"plsfirstname", "Bitte geben Sie Ihren Vornamen ein."},
    {"plslastname", "Bitte geben Sie Ihren Nachnamen ein."},
    {"plsPID", "Bitte geben Sie die Patientennummer ein."},
    {"plsName", "Bitte geben Sie Ihren Namen ein."},
    {"plsInitials", "Bitte geben Sie Ihre Initialen ein."},
    {"plsCompany", "Bitte geben Sie Ihre Firma ein."},
    {"plsPosition", "Bitte geben Sie Ihre Position ein."},
    {"plsAddress",
     "Bitte geben Sie Ihre Anschrift (Stra\xDF"
     "e und Hausnummer) ein."},
    {"plsZIP", "Bitte geben Sie Ihre Postleitzahl ein."},
    {"plsCity", "Bitte geben Sie Ihren Wohnort ein."},
    {"plsPhone", "Bitte geben Sie Ihre Telefonnummer ein."},
    {"plsFax", "Bitte geben Sie Ihre Telefaxnummer ein."},
    {"plsInsurancetype", "Bitte geben Sie die Versicherungsart ein."},
    {"plsInsurancename", "Bitte geben Sie den Namen Ihrer Krankenkasse ein."},
    {"plsInsurancenumber", "Bitte geben Sie die Kassennummer ein."},
    {"plsInsurednumber", "Bitte geben Sie Ihre Versichertennummer ein."},
    {"plsVknr", "Bitte geben Sie die VKNR ein."},
    {"plsInsuredstatus", "Bitte geben Sie den Versichertenstatus ein."},
    {"plsstatusextension", "Bitte geben Sie die Statuserg\xE4nzung ein."},
    {"plsCardvalid", "Bitte geben Sie an, bis wann die Versichertenkarte g\xFCltig ist (MM/JJ)."},
    {"plsPhysiciannumber", "Bitte geben Sie die Arztnummer ein."},
    {"plsSex", "Bitte geben Sie Ihr Geschlecht ein (m/w)."},
    {"plsEthnicity", "Bitte geben Sie Ihre Herkunft ein."},
    {"plsGroup", "Bitte geben Sie die Gruppe ein."},
    {"plsSubgroup", "Bitte geben Sie die Untergruppe ein."},
    {"plsCycle", "Bitte geben Sie den Zyklus ein."},
    {"plsSubcycle", "Bitte geben Sie den Unterzyklus ein."},
    {"plsRater", "Bitte geben Sie den Beurteiler ein."},
    {"plsInfosource", "Bitte geben Sie die Informationsquelle ein."},
    {"plsAssessment", "Bitte geben Sie die Erhebung ein."},
    {"confirmwindowheading",
     "\xDC"
     "berpr\xFC"
     "fung der Patientendaten"},
    {"confirmquestion", "Sind diese Patientendaten f\xFCr die folgende Befragung korrekt?"},
    {"confirmok", "Ja"},
    {"confirmreject", "Nein"},
    {"confirmabort", "Abbrechen"},
    {"unsaved_files_end",
     "Es gibt ungespeicherte Dateien. Wollen Sie das Programm trotzdem beenden?"},
    {"ExitBoxCaption", "Programm beenden"},
    {"unsaved_files_clear",
     "Es gibt ungespeicherte Dateien. Wollen Sie trotzdem alles schlie\xDF"
     "en?"},
    {"ClearBoxCaption",
     "Alles schlie\xDF"
     "en"},
    {"errprint", "Beim Drucken ist ein Fehler aufgetreten."},
    {"errdatafolder", "Der Datenordner ist nicht erreichbar."},
    {"errselectedfolder", "Der gew\xE4hlte Ordner ist nicht erreichbar."},
    {"errdirdatafolder", "Das Verzeichnis des Datenordners konnte nicht gelesen werden."},
    {"errnomorequires1", "Es k\xF6nnen keine weiteren Voraussetzungen angelegt werden."},
    {"errnomorequires2", "Bitte entfernen Sie zuerst nicht mehr ben\xF6tigte Voraussetzungen."},
    {"errnomorequestions1", "Es k\xF6nnen keine weiteren Fragen angelegt werden."},
    {"errnomorequestions2", "Bitte entfernen Sie zuerst nicht mehr ben\xF6tigte Fragen."},
    {"errnomorefs1", "Es k\xF6nnen keine weiteren Felder angelegt werden."},
    {"errnomorefs2", "Bitte entfernen Sie zuerst nicht mehr ben\xF6tigte Felder."},
    {"errnomoreawfs1", "Es k\xF6nnen keine weiteren Antwortfelder angelegt werden."},
    {"errnomoreawfs2", "Bitte entfernen Sie zuerst nicht mehr ben\xF6tigte Antwortfelder."},
    {"errnomoreobjs1", "Es k\xF6nnen keine weiteren Objekte angelegt werden."},
    {"errnomoreobjs2", "Bitte entfernen Sie zuerst nicht mehr ben\xF6tigte Objekte."},
    {"errincompatiblefile", "Die Datei passt nicht zu dieser Frabina-Version."},
    {"errchecktextunspecific", "Die Eingabe ist ung\xFCltig."},
    {"errchecktextnotempty", "Bitte f\xFCllen Sie dieses Feld aus."},
    {"errchecktextnumber", "Bitte geben Sie eine Zahl ein."},
    {"errchecktextpnumber", "Bitte geben Sie eine positive Zahl ein."},
    {"errchecktexttime", "Bitte geben Sie eine Uhrzeit ein (HH:MM)."},
    {"errchecktextdate", "Bitte geben Sie ein Datum ein (TT.MM.JJJJ)."},
    {"errinvalidchars", "Die Eingabe enth\xE4lt unzul\xE4ssige Zeichen."},
    {"errfilenamesusedup",
     "Die verf\xFCgbaren Dateinamen f\xFCr *.frb-Ergebnisdateien sind bald verbraucht. Bitte "
     "informieren Sie einen Systembetreuer!"},
    {"qnnr", "Fragebogen Nr.\xA0"},
    {"whichtodel", "Welches Objekt soll gel\xF6scht werden?"},
    {"isreferenced", " wird noch von einem anderen Objekt verwendet."},
    {"isreferencedCB", " wird noch von einem Kontrollk\xE4stchen verwendet."},
    {"editafterwards",
     "Bitte passen Sie die Verweise anschlie\xDF"
     "end an."},
    {"labelresult", "Ergebnis"},
    {"labelquestionnaire", "Fragebogen"},
    {"labelfrage", "Frage"},
    {"labelof", "von"},
    {"labelcontinue", "Weiter"},
    {"newexplanation", "Neue Erl\xE4uterung"},
    {"newexplanation2", "Hier k\xF6nnen Sie eine Erl\xE4uterung eingeben."},
    {"newquestion", "Neue Frage"},
    {"newawflabel", "Neues Antwortfeld"},
    {"newquestionnairelong",
     "Neuer Fragebogen (bitte hier eine ausf\xFChrliche Bezeichnung eingeben)"},
    {"newquestionnaireshort", "Neuer Fragebogen"},
    {"plsmoreinfo", "Bitte geben Sie weitere Informationen an."},
    {"plswhycant", "Bitte geben Sie an, warum Sie diese Frage nicht beantworten k\xF6nnen."},
    {"plswhydont",
     "Bitte geben Sie an, warum Sie diese Frage nicht beantworten m\xF6"
     "chten."},
    {"errcbdestunavail", "Das Sprungziel des Kontrollk\xE4stchens ist nicht vorhanden."},
    {"errgosubreturnstackoverflow",
     "Interner Fehler: zu viele verschachtelte Unterprogrammaufrufe."},
    {"dontwantemptyCBFs", "Leere Kontrollk\xE4stchenfelder sind nicht zul\xE4ssig."},
    {"dontwantemptyFs", "Leere Felder sind nicht zul\xE4ssig."},
    {"errgenexport", "Beim allgemeinen Export ist ein Fehler aufgetreten."},
    {"successgenexport", "Der allgemeine Export wurde erfolgreich abgeschlossen."},
    {"wintitlegenexport", "Allgemeiner Export"},
    {"errgenlist", "Beim Erzeugen der Liste ist ein Fehler aufgetreten."},
    {"errproclist", "Beim Verarbeiten der Liste ist ein Fehler aufgetreten."},
    {"errfiledefective",
     "Die Datei ist besch\xE4"
     "digt."},
    {"dirloadedqdws", "Verzeichnis der geladenen Frageb\xF6gen"},
};

constexpr std::string_view kSection = "FrabwinMessages";
// The lookup's buffer holds 253 characters and the terminating NUL.
constexpr size_t kMessageBuffer = 254;
// Only the first character of a separator is wanted: one character and the NUL.
constexpr size_t kSeparatorBuffer = 2;

char FirstCharacter(const ShortString& text) { return text.empty() ? '\0' : text[0]; }

}  // namespace

ShortString MessageCatalogue::Text(std::string_view key) const {
  for (size_t i = 0; i < kEntries; ++i) {
    if (kMessages[i].key == key) return texts[i];
  }
  return ShortString();
}

void LoadMessages(Environment& env, std::string_view msgfilename, MessageCatalogue* catalogue) {
  for (size_t i = 0; i < MessageCatalogue::kEntries; ++i) {
    catalogue->texts[i] = env.ProfileString(msgfilename, kSection, kMessages[i].key,
                                            kMessages[i].text, kMessageBuffer);
  }
}

void ReadLocaleSeparators(Environment& env, LocaleSeparators* separators) {
  separators->decimalseparator =
      FirstCharacter(env.SystemProfileString("Intl", "sDecimal", ",", kSeparatorBuffer));
  separators->thousandseparator =
      FirstCharacter(env.SystemProfileString("Intl", "sThousand", ".", kSeparatorBuffer));
}

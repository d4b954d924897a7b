// The settings of patimp: every configuration key, with its default, under its own name.
// Filled once by ReadConfiguration, read-only afterwards.
#ifndef PATIMP_SETTINGS_H_
#define PATIMP_SETTINGS_H_

#include <cstdint>

#include "base/short_string.h"
#include "common/run_log.h"

// The run log's settings (logfile, logpatientdata, logmaxsize) are part of these.
struct PatimpSettings : RunLogSettings {
  // General.
  bool konvertCP437toANSI = true;
  bool replaceCharsBelow32by128 = true;
  ShortString infilename = "VIREDUZE";
  ShortString sourcedir;
  ShortString destdir;
  ShortString expectfield8000satzidentifikation = "6301,6302";
  ShortString expectfield8316gdtidsender = "ZAVA_VOD";
  ShortString expectfield8315gdtidreceiver = "Kondiskp";
  ShortString expectfield8402devicemethod = "ALLG00";
  int32_t waitingtime = 5000;        // ms between two searches
  int32_t foundwaitingtime = 5000;   // ms between finding the GDT file and opening it
  int32_t errorwaitingtime = 60000;  // 0: silent failures; < 0: wait for a key
  bool displaywaitingmessage = true;
  bool reducescreensize = true;
  bool debug = false;
  bool askforconfirmation = false;
  bool deleteinfile = true;
  // Minutes: a GDT file older than this is passed over and left where it is; 0: any age.
  int32_t maxgdtfileage = 0;
  // The GDT file's character set: "auto" reads the set it declares (9206) or UTF-8 when it is
  // that; "437" always code page 437.
  ShortString gdtcharset = "auto";
  // 1: an LF alone also ends a line, and a wrong 8100 is forgiven when every line was right.
  bool tolerantgdt = false;

  // Items of the patient identification file.
  ShortString label3000 = "group/pid";
  bool writeout3000pid = true;
  ShortString label3104_3102_3100_3101_inline = "name";
  bool writeout3104titleinline = false;
  bool writeout3102firstnameinline = true;
  bool writeout3100nameprefixinline = false;
  bool writeout3101lastnameinline = true;
  ShortString label3100nameprefixseparate = "nameprefix";
  bool writeout3100nameprefixseparate = false;
  ShortString label3101lastnameseparate = "lastname";
  bool writeout3101lastnameseparate = false;
  ShortString label3102firstnameseparate = "lastname";  // the system's default, as shipped
  bool writeout3102firstnameseparate = false;
  ShortString label3104titleseparate = "title";
  bool writeout3104titleseparate = false;
  ShortString label3103dob = "date of birth";
  bool writeout3103dob = true;
  ShortString label3106zipcityinline = "zipcity";
  bool writeout3106zipinline = false;
  bool writeout3106cityinline = false;
  ShortString label3106zipseparate = "zip";
  bool writeout3106zipseparate = false;
  ShortString label3106citiyseparate = "city";
  bool writeout3106citiyseparate = false;
  ShortString label3107address = "address";
  bool writeout3107address = false;
  ShortString label3105insurednumber = "insurednumber";
  bool writeout3105insurednumber = false;
  ShortString label3108insuredtype = "insuredtype";
  bool writeout3108insuredtype = false;
  ShortString label3110sex = "sex";
  bool writeout3110sex = false;
  ShortString label3622size = "size";
  bool writeout3622size = false;
  ShortString label3623weight = "weight";
  bool writeout3623weight = false;
  ShortString label3628mothertongue = "mothertongue";
  bool writeout3628mothertongue = false;
  bool writeout8402devicemethod = false;
  bool writeout8410testident = false;
};

#endif  // PATIMP_SETTINGS_H_

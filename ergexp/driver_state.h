// What the driver of ergexp learns about the program itself and keeps for the steps.
#ifndef ERGEXP_DRIVER_STATE_H_
#define ERGEXP_DRIVER_STATE_H_

#include <string>

#include "base/short_string.h"

// The driver's own values.
struct DriverState {
  ShortString ProgQuelle;      // the program's own full path
  ShortString ProgQuelldir;    // its directory part, with the trailing separator
  ShortString ProgQuellname;   // its base name
  ShortString ProgQuellext;    // its extension, with the point
  ShortString configfilename;  // the configuration file as the reader looks for it
  bool debugfromcommandline = false;
  bool debugnotyetannounced = true;
  // The first path setting whose line was longer than 255 bytes: its key and its value uncut
  // (empty: none). The run is refused with it.
  std::string too_long_key;
  std::string too_long_setting;
};

#endif  // ERGEXP_DRIVER_STATE_H_

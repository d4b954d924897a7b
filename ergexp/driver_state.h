// What the driver of ergexp learns about the program itself and keeps for the steps.
#ifndef ERGEXP_DRIVER_STATE_H_
#define ERGEXP_DRIVER_STATE_H_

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
};

#endif  // ERGEXP_DRIVER_STATE_H_

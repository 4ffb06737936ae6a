/*
 * Passes the command line to STA_Main and exits with its result.
 */
#include "app/QVSB_STAR.h"

int main(int argc, char** argv) {
  return STA_Main(argc, argv);
}

/*
 * Hands the arguments to CTL_Main, whose result becomes the exit code.
 */
#include "cli/QVSB_CTL.h"

int main(int argc, char** argv) {
  return CTL_Main(argc, argv);
}

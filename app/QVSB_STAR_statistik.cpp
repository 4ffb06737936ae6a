/*
 * Turns the running sum of squared deviations into sigma; a single value would divide by zero.
 */
#include "app/QVSB_STAR_statistik.h"

#include <cmath>

double STA_Messstatistik::sigma() const {
  if (anzahl_ < 2) return 0.0;
  return std::sqrt(quadratsumme_ / static_cast<double>(anzahl_ - 1));
}

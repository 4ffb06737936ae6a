// Statistics of a measurement's values: count, minimum, maximum, mean and standard deviation,
// kept in one pass without storing the values (Welford's update, which stays exact to the
// last digits where summing squares would cancel them away for values far from zero).
#pragma once

class STA_Messstatistik {
 public:
  // Forgets every value.
  void zuruecksetzen() { *this = STA_Messstatistik(); }
  // Takes one value.
  void hinzufuegen(double wert) {
    ++anzahl_;
    if (anzahl_ == 1 || wert < minimum_) minimum_ = wert;
    if (anzahl_ == 1 || wert > maximum_) maximum_ = wert;
    const double abstand = wert - mittelwert_;
    mittelwert_ += abstand / static_cast<double>(anzahl_);
    quadratsumme_ += abstand * (wert - mittelwert_);
  }
  long anzahl() const { return anzahl_; }
  // Minimum, maximum and mean; 0 before the first value.
  double minimum() const { return minimum_; }
  double maximum() const { return maximum_; }
  double mittelwert() const { return mittelwert_; }
  // Sample standard deviation (divided by n - 1); 0 for fewer than two values.
  double sigma() const;

 private:
  long anzahl_ = 0;
  double minimum_ = 0, maximum_ = 0, mittelwert_ = 0, quadratsumme_ = 0;
};

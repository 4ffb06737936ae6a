// Writes ProductList.html, the page of supported device types, from the device-type table:
// article number, type designation, decimals, measuring range in mm and the usable tabs.
// Usage: productlist [output-file]   (without a file the page goes to standard output)
#include <cmath>
#include <cstdio>
#include <string>

#include "link/QVSB_PRODUCTS.h"

namespace {

// The tabs of the parameter window and the preset that makes each one usable.
struct TabColumn {
  const char* heading;
  int32_t QVS_PRESETS::*preset;
};
const TabColumn kTabs[] = {
    {"Application", &QVS_PRESETS::has_application},
    {"Input", &QVS_PRESETS::has_input},
    {"Q1", &QVS_PRESETS::has_q1},
    {"Q2", &QVS_PRESETS::has_q2},
    {"Q3", &QVS_PRESETS::has_q3},
    {"Analog", &QVS_PRESETS::has_analog},
    {"Serial", &QVS_PRESETS::has_serial},
    {"Settings", &QVS_PRESETS::has_settings},
};

std::string Escaped(const char* text) {
  std::string out;
  for (const char* c = text; *c != '\0'; ++c) {
    switch (*c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += *c;
    }
  }
  return out;
}

// A raw distance in mm with the row's decimal places.
std::string Millimetres(int32_t raw, int32_t decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", static_cast<int>(decimals),
                raw / std::pow(10.0, decimals));
  return text;
}

std::string Page() {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>QVS70X - supported device types</title>\n"
      "<style>body{font-family:sans-serif}table{border-collapse:collapse}"
      "th,td{border:1px solid #999;padding:2px 6px}td.n{text-align:right}"
      "td.y{text-align:center}</style>\n</head>\n<body>\n"
      "<h1>QVS70X - supported device types</h1>\n<table>\n<tr><th>Article number</th>"
      "<th>Type designation</th><th>Decimals</th><th>Range from (mm)</th>"
      "<th>Range to (mm)</th>";
  for (const TabColumn& tab : kTabs) page += std::string("<th>") + tab.heading + "</th>";
  page += "</tr>\n";
  // Row 0 is the demo type, not a sensor model.
  for (int row = 1; row < PD_PRODUCT_COUNT; ++row) {
    const QVS_PRODUCT& product = glb_product_list[row];
    const QVS_PRESETS& p = product.presets;
    page += "<tr><td>" + Escaped(product.article_nr) + "</td><td>" + Escaped(product.type_name) +
            "</td><td class=\"n\">" + std::to_string(p.decimals) + "</td><td class=\"n\">" +
            Millimetres(p.min_distance, p.decimals) + "</td><td class=\"n\">" +
            Millimetres(p.max_distance, p.decimals) + "</td>";
    for (const TabColumn& tab : kTabs) {
      page += std::string("<td class=\"y\">") + (p.*tab.preset != 0 ? "&#10003;" : "") + "</td>";
    }
    page += "</tr>\n";
  }
  page += "</table>\n</body>\n</html>\n";
  return page;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string page = Page();
  FILE* out = argc > 1 ? std::fopen(argv[1], "wb") : stdout;
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(page.data(), 1, page.size(), out) == page.size();
  const bool closed = out == stdout ? std::fflush(out) == 0 : std::fclose(out) == 0;
  return written && closed ? 0 : 1;
}

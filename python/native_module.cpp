// The Python module's native half: the library's calls on each frequency text, giving back
// the texts the program prints for it. The interpreter's lock is let go while they run, so
// that the threads of a test bench solve at once; the library keeps no state to guard.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <tuple>
#include <vector>

#include "pllcfg/pllcfg.h"
#include "program/diagnostics.h"
#include "program/formatted.h"

namespace py = pybind11;

namespace {

// What the program gives for one frequency: its exit status, what it prints on standard
// output (report or message), its --json record without the line feed, and its warning
// on standard error (empty when the whole text was read).
using Solved = std::tuple<int, py::bytes, py::bytes, py::bytes>;

struct Texts {
  int exit_status;
  std::string report, record, warning;
};

Texts solve_text(const std::string& text, bool best) {
  pllcfg_result result;
  pllcfg_result_init(&result);
  pllcfg_solve(text.data(), text.size(), best ? PLLCFG_PLAN_BEST : PLLCFG_PLAN_CONTRACT, &result);
  Texts texts{pllcfg_exit_status(result.status), formatted(pllcfg_format_report, result),
              formatted(pllcfg_format_json, result), unread_warning(result)};
  if (!texts.record.empty() && texts.record.back() == '\n') texts.record.pop_back();
  return texts;
}

Solved as_python(const Texts& texts) {
  return {texts.exit_status, py::bytes(texts.report), py::bytes(texts.record),
          py::bytes(texts.warning)};
}

}  // namespace

PYBIND11_MODULE(_native, module) {
  module.doc() = "The pllcfg library's calls; use the pllcfg package, which wraps them.";
  module.attr("version") = pllcfg_version_string();
  module.def(
      "solve",
      [](const std::string& text, bool best) {
        Texts texts;
        {
          py::gil_scoped_release unlocked;
          texts = solve_text(text, best);
        }
        return as_python(texts);
      },
      py::arg("text"), py::arg("best"));
  module.def(
      "solve_many",
      [](const std::vector<std::string>& frequency_texts, bool best) {
        std::vector<Texts> all(frequency_texts.size());
        {
          py::gil_scoped_release unlocked;
          for (std::size_t i = 0; i < frequency_texts.size(); ++i)
            all[i] = solve_text(frequency_texts[i], best);
        }
        std::vector<Solved> solved;
        solved.reserve(all.size());
        for (const Texts& texts : all) solved.push_back(as_python(texts));
        return solved;
      },
      py::arg("texts"), py::arg("best"));
}

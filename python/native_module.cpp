// The Python module's native half: the library's calls on each frequency text, giving back
// the texts the program prints for it. The interpreter's lock is let go while they run, so
// that the threads of a test bench solve at once; the library keeps no state to guard.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <tuple>
#include <vector>

#include "pllcfg/pllcfg.h"
#include "program/formatted.h"

namespace py = pybind11;

namespace {

// Exit status, printed text, --json record and warning, as the package reads them.
using Solved = std::tuple<int, py::bytes, py::bytes, py::bytes>;

program_texts solve_text(const std::string& text, bool best) {
  return program_texts_for(text.data(), text.size(),
                           best ? PLLCFG_PLAN_BEST : PLLCFG_PLAN_CONTRACT);
}

Solved as_python(const program_texts& texts) {
  return {texts.exit_status, py::bytes(texts.printed), py::bytes(texts.record),
          py::bytes(texts.warning)};
}

}  // namespace

PYBIND11_MODULE(_native, module) {
  module.doc() = "The pllcfg library's calls; use the pllcfg package, which wraps them.";
  module.attr("version") = pllcfg_version_string();
  module.def(
      "solve",
      [](const std::string& text, bool best) {
        program_texts texts;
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
        std::vector<program_texts> all(frequency_texts.size());
        {
          py::gil_scoped_release unlocked;
          for (std::size_t i = 0; i < frequency_texts.size(); ++i)
            all[i] = solve_text(frequency_texts[i], best);
        }
        std::vector<Solved> solved;
        solved.reserve(all.size());
        for (const program_texts& texts : all) solved.push_back(as_python(texts));
        return solved;
      },
      py::arg("texts"), py::arg("best"));
}

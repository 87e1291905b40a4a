// The Python module's native half: the library's calls on each frequency text, giving back
// the texts the program prints for it and the record's values, ready for a Record. The
// interpreter's lock is let go while they run, so that the threads of a test bench solve
// at once, and a sweep is spread over the machine's cores; the library keeps no state to
// guard.
#include <pybind11/pybind11.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "pllcfg/pllcfg.h"
#include "program/diagnostics.h"
#include "program/formatted.h"

namespace py = pybind11;

namespace {

// One frequency solved, before any Python object is made of it: the record's pointers
// point into `text`.
struct solution {
  std::string text;
  pllcfg_result result;
  std::string printed, record, warning;
};

void solve_into(solution& s, bool best) {
  pllcfg_result_init(&s.result);
  pllcfg_solve(s.text.data(), s.text.size(), best ? PLLCFG_PLAN_BEST : PLLCFG_PLAN_CONTRACT,
               &s.result);
  s.printed = formatted(pllcfg_format_report, s.result);
  s.record = formatted(pllcfg_format_json, s.result);
  if (!s.record.empty()) s.record.pop_back();  // the line feed
  s.warning = unread_warning(s.result);
}

// Text as Python reads the --json record's strings: bytes that are not UTF-8 become
// U+FFFD, one for each maximal invalid run, as the record writes them.
py::str text_of(const char* data, std::size_t length, const char* errors) {
  PyObject* text = PyUnicode_DecodeUTF8(data, static_cast<Py_ssize_t>(length), errors);
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

py::object optional_text(const char* data, std::size_t length) {
  if (length == 0) return py::none();
  return text_of(data, length, "replace");
}

py::tuple four(const auto(&values)[4]) {
  return py::make_tuple(values[0], values[1], values[2], values[3]);
}

// (exit status, report, --json line, warning, the Record's values up to its plan or None
// for a status other than 0), as the package reads them.
py::tuple as_python(const solution& s) {
  const pllcfg_result& r = s.result;
  const int exit_status = pllcfg_exit_status(r.status);
  py::object values = py::none();
  if (r.status == PLLCFG_OK) {
    values = py::make_tuple(
        text_of(r.argument, r.argument_length, "replace"), exit_status,
        optional_text(r.unread, r.unread_length), r.frequency_mhz, r.fosc_mhz, r.f3_khz, r.lbw_khz,
        r.error_ppm,
        r.typed_error_ppm >= 0.0 ? py::object(py::float_(r.typed_error_ppm)) : py::none(),
        py::bool_(r.typed_fosc_outside_window != 0), r.N1, r.N1_HS, r.NC1_LS, r.N2, r.N2_HS,
        r.N2_LS, r.N31, r.N32, r.N33, r.N34, four(r.output_low_speed_dividers),
        four(r.input_range_codes));
  }
  return py::make_tuple(exit_status, text_of(s.printed.data(), s.printed.size(), "surrogateescape"),
                        text_of(s.record.data(), s.record.size(), "strict"),
                        text_of(s.warning.data(), s.warning.size(), "replace"), values);
}

// Below this many frequencies a sweep stays on one thread: starting another costs about
// as much as solving a few frequencies.
constexpr std::size_t SHARE_PER_THREAD = 64;

void solve_all(std::vector<solution>& all, bool best) {
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t count =
      std::min(cores, std::max<std::size_t>(1, all.size() / SHARE_PER_THREAD));
  // Thread k takes every count-th frequency from k: neighbours in a sweep cost alike, so
  // the shares come out even.
  auto share = [&](std::size_t k) {
    for (std::size_t i = k; i < all.size(); i += count) solve_into(all[i], best);
  };
  std::vector<std::thread> helpers;
  for (std::size_t k = 1; k < count; ++k) helpers.emplace_back(share, k);
  share(0);
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace

PYBIND11_MODULE(_native, module) {
  module.doc() = "The pllcfg library's calls; use the pllcfg package, which wraps them.";
  module.attr("version") = pllcfg_version_string();
  module.def(
      "solve",
      [](py::bytes text, bool best) {
        solution s{std::string(text), {}, {}, {}, {}};
        {
          py::gil_scoped_release unlocked;
          solve_into(s, best);
        }
        return as_python(s);
      },
      py::arg("text"), py::arg("best"));
  module.def(
      "solve_many",
      [](const py::list& texts, bool best) {
        std::vector<solution> all(texts.size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i].text = py::cast<std::string>(texts[i]);
        {
          py::gil_scoped_release unlocked;
          solve_all(all, best);
        }
        py::list solved(all.size());
        for (std::size_t i = 0; i < all.size(); ++i) solved[i] = as_python(all[i]);
        return solved;
      },
      py::arg("texts"), py::arg("best"));
}

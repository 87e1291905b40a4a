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

// The board's texts as the package passes them, None for a default part, and the
// library's view of them, which points into them.
struct board_texts {
  std::string parts[3];
  pllcfg_board board{sizeof(pllcfg_board), nullptr, 0, nullptr, 0, nullptr, 0};
  bool given = false;

  explicit board_texts(const py::object& texts) {
    if (texts.is_none()) return;
    const auto items = texts.cast<py::tuple>();
    const char** text[3] = {&board.reference_mhz, &board.f3_min_khz, &board.f3_max_khz};
    std::size_t* length[3] = {&board.reference_mhz_length, &board.f3_min_khz_length,
                              &board.f3_max_khz_length};
    for (std::size_t k = 0; k < 3; ++k) {
      if (items[k].is_none()) continue;
      parts[k] = items[k].cast<std::string>();
      *text[k] = parts[k].data();
      *length[k] = parts[k].size();
      given = true;
    }
  }
  const pllcfg_board* get() const { return given ? &board : nullptr; }
};

// One frequency solved, before any Python object is made of it: the record's pointers
// point into `text`.
struct solution {
  std::string text;
  pllcfg_result result;
  std::string printed, record, warning;
};

// The texts of a record solved: its report, --json line and warning.
void format_texts(solution& s) {
  s.printed = formatted(pllcfg_format_report, s.result);
  s.record = formatted(pllcfg_format_json, s.result);
  if (!s.record.empty()) s.record.pop_back();  // the line feed
  s.warning = unread_warning(s.result);
}

void solve_into(solution& s, bool best, const pllcfg_board* board) {
  pllcfg_result_init(&s.result);
  pllcfg_solve_board(s.text.data(), s.text.size(), best ? PLLCFG_PLAN_BEST : PLLCFG_PLAN_CONTRACT,
                     board, &s.result);
  format_texts(s);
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
  // The board the record names, or None: (reference, f3 minimum, f3 maximum or None).
  py::object board = py::none();
  if (r.board_given != 0) {
    board = py::make_tuple(r.reference_mhz, r.f3_min_khz,
                           r.f3_max_khz > 0.0 ? py::object(py::float_(r.f3_max_khz)) : py::none());
  }
  return py::make_tuple(exit_status, text_of(s.printed.data(), s.printed.size(), "surrogateescape"),
                        text_of(s.record.data(), s.record.size(), "strict"),
                        text_of(s.warning.data(), s.warning.size(), "replace"), values, board);
}

// Below this many frequencies a sweep stays on one thread: starting another costs about
// as much as solving a few frequencies.
constexpr std::size_t SHARE_PER_THREAD = 64;

void solve_all(std::vector<solution>& all, bool best, const pllcfg_board* board) {
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t count =
      std::min(cores, std::max<std::size_t>(1, all.size() / SHARE_PER_THREAD));
  // Thread k takes every count-th frequency from k: neighbours in a sweep cost alike, so
  // the shares come out even.
  auto share = [&](std::size_t k) {
    for (std::size_t i = k; i < all.size(); i += count) solve_into(all[i], best, board);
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
  // The board, checked once: None, or the program's message refusing it.
  module.def(
      "check_board",
      [](const py::object& texts, bool best) -> py::object {
        const board_texts board(texts);
        const pllcfg_status status =
            pllcfg_check_board(board.get(), best ? PLLCFG_PLAN_BEST : PLLCFG_PLAN_CONTRACT);
        if (status == PLLCFG_OK) return py::none();
        return py::str(pllcfg_status_text(status));
      },
      py::arg("board"), py::arg("best"));
  module.def(
      "solve",
      [](py::bytes text, bool best, const py::object& texts) {
        const board_texts board(texts);
        solution s{std::string(text), {}, {}, {}, {}};
        {
          py::gil_scoped_release unlocked;
          solve_into(s, best, board.get());
        }
        return as_python(s);
      },
      py::arg("text"), py::arg("best"), py::arg("board") = py::none());
  module.def(
      "solve_many",
      [](const py::list& texts, bool best, const py::object& board_parts) {
        const board_texts board(board_parts);
        std::vector<solution> all(texts.size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i].text = py::cast<std::string>(texts[i]);
        {
          py::gil_scoped_release unlocked;
          solve_all(all, best, board.get());
        }
        py::list solved(all.size());
        for (std::size_t i = 0; i < all.size(); ++i) solved[i] = as_python(all[i]);
        return solved;
      },
      py::arg("texts"), py::arg("best"), py::arg("board") = py::none());
  // Every set of the trade-off, highest f3 first, or the one record that says why
  // there is none.
  module.def(
      "trade_off",
      [](py::bytes text, const py::object& texts) {
        const board_texts board(texts);
        const std::string kept(text);  // the records point into it
        std::vector<solution> sets;
        {
          py::gil_scoped_release unlocked;
          const std::vector<pllcfg_result> records =
              trade_off_records(kept.data(), kept.size(), board.get());
          sets.resize(records.size());
          for (std::size_t k = 0; k < records.size(); ++k) {
            sets[k].result = records[k];
            format_texts(sets[k]);
          }
        }
        py::list solved(sets.size());
        for (std::size_t k = 0; k < sets.size(); ++k) solved[k] = as_python(sets[k]);
        return solved;
      },
      py::arg("text"), py::arg("board") = py::none());
}

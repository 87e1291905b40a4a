"""The Python package against the program: the same records and reports, the same
statuses and messages, from any thread."""

import concurrent.futures
import dataclasses
import decimal
import fractions
import importlib.metadata
import json
import os
import pathlib
import re
import subprocess
import sys
import warnings

import pytest

import pllcfg

ROOT = pathlib.Path(__file__).resolve().parents[2]
# The hard cases: every status, unread text, the tie family, single-precision edges and
# texts of more than 19 digits; and one frequency whose typed fosc leaves the window.
ARGUMENTS = (ROOT / "tests" / "edge_arguments.txt").read_text().split("\n")[:-1]
ARGUMENTS += ["0.009053", "761.899536", "8.13 MHz", "8.13\tx\x01",
              # bytes that are not UTF-8 after the number, as os.fsdecode gives them
              "8.13\udced\udca0\udc80\udcff\"x"]
PLANS = ["contract", "best"]


@pytest.fixture(scope="module")
def program():
    """The pllcfg program these records are compared with: $PLLCFG_PROGRAM, or the
    README's build/pllcfg."""
    path = os.environ.get("PLLCFG_PROGRAM")
    if path is None:
        path = ROOT / "build" / "pllcfg"
        if not path.exists():
            pytest.skip("no program to compare with: build it, or set PLLCFG_PROGRAM")
    return str(path)


def options(plan):
    return ["--best"] if plan == "best" else []


def solved(argument, plan):
    """The record, or the error, that solve gives: both carry the --json record."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", pllcfg.UnreadTextWarning)
        try:
            return pllcfg.solve(argument, plan=plan)
        except pllcfg.Error as error:
            return error


@pytest.mark.parametrize("plan", PLANS)
def test_records_are_the_programs(program, plan):
    lines = subprocess.run([program, "--json", *options(plan), *ARGUMENTS],
                           capture_output=True, check=False).stdout.splitlines()
    assert len(lines) == len(ARGUMENTS)
    for argument, line in zip(ARGUMENTS, lines):
        result = solved(argument, plan)
        assert result.as_dict() == json.loads(line), argument
        if isinstance(result, pllcfg.Record):
            assert result.json.encode() == line, argument
            # The attributes, made without reading the line back, are its fields.
            for name, value in json.loads(line).items():
                shown = getattr(result, name)
                assert (list(shown) if isinstance(shown, tuple) else shown) == value, name
            assert result.plan == plan


# Boards of the best plan, each value in one of the types a frequency may have, and the
# program's options that say the same.
BOARDS = [
    {"reference": "25"},
    {"reference": decimal.Decimal("38.88"), "f3_min_khz": 100, "f3_max_khz": 200.0},
    {"f3_min_khz": "9000"},
    {"f3_max_khz": 3},
    {"input1": "125"},
    {"reference": 25, "input1": decimal.Decimal("19.44"), "output2": "77.76"},
    {"output2": 125},
    {"input1": 27, "tolerance": "0.01"},
    {"tolerance": 0},
    {"input1": "27", "output2": "74.1758245", "tolerance": decimal.Decimal("1")},
]
BOARD_OPTIONS = {"reference": "--ref", "f3_min_khz": "--f3-min", "f3_max_khz": "--f3-max",
                 "input1": "--in1", "output2": "--out2", "tolerance": "--tolerance"}
BOARD_FIELDS = ("reference_mhz", "f3_min_khz", "f3_max_khz", "input1_mhz", "output2_mhz",
                "tolerance_ppm", "output1_error_ppm", "output2_error_ppm")


def board_words(board):
    return [word for name, value in board.items() for word in (BOARD_OPTIONS[name], str(value))]


@pytest.mark.parametrize("board", BOARDS)
def test_records_on_a_board_are_the_programs(program, board):
    lines = subprocess.run([program, "--json", "--best", *board_words(board), *ARGUMENTS],
                           capture_output=True, check=False).stdout.splitlines()
    assert len(lines) == len(ARGUMENTS)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", pllcfg.UnreadTextWarning)
        warnings.simplefilter("ignore", pllcfg.F3LimitWarning)
        many = pllcfg.solve_many(ARGUMENTS, "best", errors="return", **board)
    for argument, line, result in zip(ARGUMENTS, lines, many):
        assert result.as_dict() == json.loads(line), argument
        if isinstance(result, pllcfg.Record):
            for name in BOARD_FIELDS:
                assert getattr(result, name) == json.loads(line).get(name), name


@pytest.mark.parametrize("board", [
    {"reference": "abc"}, {"reference": "25MHz"}, {"reference": ""}, {"reference": 0},
    {"reference": 900}, {"reference": -25}, {"f3_min_khz": 1.5},
    {"f3_min_khz": 200, "f3_max_khz": 100}, {"f3_max_khz": "x"}, {"input1": "abc"},
    {"input1": 0.001}, {"output2": 900}, {"output2": "1e2"}, {"tolerance": -1},
    {"tolerance": 101}, {"tolerance": "1e-3"}, {"tolerance": ""}, {"tolerance": "1/3"},
])
def test_a_board_refused_raises_the_programs_message(program, board):
    run = subprocess.run([program, "--best", *board_words(board), "8.13"],
                         capture_output=True, check=False, text=True)
    with pytest.raises(pllcfg.BoardError) as caught:
        pllcfg.solve("8.13", plan="best", **board)
    assert run.returncode == caught.value.status == 2
    assert run.stdout == ""
    # The program's message in the names the caller wrote: mapped back, the program's.
    message = caught.value.message
    back = message.replace("error in argument", "error in option")
    back = back.replace('plan="best"', "--best")
    # The options' names stand before the value; the rule after it names none.
    head, quote, tail = back.partition('"')
    for name, option in BOARD_OPTIONS.items():
        head = re.sub(rf"\b{name}\b", option, head)
    back = head + quote + tail
    assert run.stderr.split("\n")[0] == "pllcfg: " + back
    assert "--" not in re.sub(r'"[^ ]*"', "", message)


@pytest.mark.parametrize("board, message", [
    ({"input1": "156.25MHz"}, 'error in argument input1 - "156.25MHz" has a unit after the '
     "number: input 1's frequency is a plain decimal number of MHz from 0.008 to 808, of at "
     "most 19 digits"),
    ({"reference": "--ref"}, 'error in argument reference - "--ref" is not a number: '
     "input 2's frequency is a plain decimal number of MHz from 0.008 to 808, of at most 19 "
     "digits"),
])
def test_a_board_refused_names_the_callers_argument_and_value(board, message):
    with pytest.raises(pllcfg.BoardError) as caught:
        pllcfg.solve("8.13", plan="best", **board)
    assert caught.value.message == message
    with pytest.raises(pllcfg.BoardError) as caught:
        pllcfg.solve("8.13", input1=25)
    assert caught.value.message == ('error in arguments - input1 and output2 need plan="best": '
                                    "the register contract runs input 1 and every output at "
                                    "the frequency asked for")
    # The board is the sweep's: refused whatever errors says, and for the contract too.
    with pytest.raises(pllcfg.BoardError):
        pllcfg.solve_many(["8.13"], "best", errors="return", **board)
    for part in ({"reference": 25}, {"input1": 25}, {"output2": 25}, {"tolerance": 1}):
        with pytest.raises(pllcfg.BoardError, match='needs? plan="best"'):
            pllcfg.solve("8.13", **part)


@pytest.mark.parametrize("board", [{}, *BOARDS])
def test_trade_off_is_the_programs(program, board):
    for argument in ["8.13", "114.285", "622.08", "0.008", "abc", "8.13 MHz"]:
        run = subprocess.run([program, "--json", "--best", "--trade-off", *board_words(board),
                              argument], capture_output=True, check=False)
        lines = run.stdout.splitlines()
        with warnings.catch_warnings(record=True) as warned:
            warnings.simplefilter("always")
            try:
                sets = pllcfg.trade_off(argument, **board)
            except pllcfg.Error as error:
                assert [error.as_dict()] == [json.loads(line) for line in lines], argument
                assert error.status == run.returncode
                continue
        assert run.returncode == 0
        assert [record.json.encode() for record in sets] == lines, argument
        # One warning for the frequency's unread text, not one per set.
        unread = [w for w in warned if w.category is pllcfg.UnreadTextWarning]
        assert len(unread) == (1 if " " in argument else 0)
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", pllcfg.UnreadTextWarning)
            assert sets[-1] == pllcfg.solve(argument, "best", **board)


@pytest.mark.parametrize("plan", PLANS)
def test_reports_and_statuses_are_the_programs(program, plan):
    for argument in ARGUMENTS:
        run = subprocess.run([program, *options(plan), argument], capture_output=True,
                             check=False)
        result = solved(argument, plan)
        assert result.report.encode() == run.stdout, argument
        assert result.status == run.returncode, argument
        if isinstance(result, pllcfg.Error):
            assert result.message == result.as_dict()["error"], argument


@pytest.mark.parametrize("frequency, text", [
    (8.13, "8.13"),
    (decimal.Decimal("8.130"), "8.13"),
    (decimal.Decimal("1E+2"), "100"),
    (100, "100"),
    (0.01, "0.01"),
    (761.899536, "761.899536"),
    (b"8.13", "8.13"),
])
def test_numbers_are_read_as_their_shortest_decimal_text(frequency, text):
    for plan in PLANS:
        assert pllcfg.solve(frequency, plan).as_dict() == pllcfg.solve(text, plan).as_dict()


@pytest.mark.parametrize("frequency, error, status, message", [
    ("abc", pllcfg.FrequencyError, 2, "error in argument - not a float"),
    ("", pllcfg.FrequencyError, 2, "error in argument - not a float"),
    (float("nan"), pllcfg.FrequencyError, 2, "error in argument - not a float"),
    ("0.0001", pllcfg.FrequencyError, 2, "error in argument - the freuqnecy must be greater"
                                         " than or equal to 0.008 MHz"),
    (1e300, pllcfg.FrequencyError, 2, "error in argument - the frequency must be less than or"
                                      " equal to 808 MHz"),
    ("0.0095", pllcfg.NoSolutionError, 1, "No N2 solution found for freq  0.0094999997"),
    # Past what str() writes of an int, and a lone surrogate, which has no UTF-8: still
    # the program's answers to such texts.
    pytest.param(10 ** 5000, pllcfg.FrequencyError, 2, "error in argument - the frequency must"
                 " be less than or equal to 808 MHz", id="10**5000"),
    pytest.param(-10 ** 5000, pllcfg.FrequencyError, 2, "error in argument - the freuqnecy"
                 " must be greater than or equal to 0.008 MHz", id="-10**5000"),
    ("\ud8008.13", pllcfg.FrequencyError, 2, "error in argument - not a float"),
])
def test_refusals_raise_with_the_programs_message_and_status(frequency, error, status,
                                                             message):
    with pytest.raises(error) as raised:
        pllcfg.solve(frequency)
    assert raised.value.status == status
    assert raised.value.message == message == str(raised.value)
    # Refused input is a ValueError, as Python's own conversions raise; an unsolved
    # frequency is not.
    assert isinstance(raised.value, ValueError) == (status == 2)


def test_a_text_past_19_digits_is_refused_by_the_best_plan_alone():
    text = "1.0000000596046447753906250001"
    assert pllcfg.solve(text).typed_error_ppm is None
    with pytest.raises(pllcfg.FrequencyError, match="19"):
        pllcfg.solve(text, plan="best")


@pytest.mark.parametrize("call", [
    lambda: pllcfg.solve(True),
    lambda: pllcfg.solve(fractions.Fraction(1, 3)),
    lambda: pllcfg.solve(None),
    lambda: pllcfg.solve_many("8.13"),
])
def test_what_is_no_frequency_text_is_a_type_error(call):
    with pytest.raises(TypeError):
        call()


@pytest.mark.parametrize("option", ["reference", "f3_max_khz", "input1", "output2"])
def test_a_board_option_of_the_wrong_type_is_named(option):
    with pytest.raises(TypeError, match=f"^{option}: "):
        pllcfg.solve("8.13", "best", **{option: True})


def test_unread_text_warns_as_the_program_does():
    with pytest.warns(pllcfg.UnreadTextWarning,
                      match=re.escape('read "8.13 MHz" as 8.13 MHz; " MHz" was not read')):
        record = pllcfg.solve("8.13 MHz")
    assert record.unread == " MHz"
    assert record.as_dict() == {**pllcfg.solve("8.13").as_dict(), "argument": "8.13 MHz",
                                "unread": " MHz"}


def test_a_lone_surrogate_after_the_number_is_unread_text():
    with pytest.warns(pllcfg.UnreadTextWarning):
        record = pllcfg.solve("8.13\ud800")
    assert record.unread == "\ufffd" * 3
    assert record.N2_LS == 574350


def test_a_record_copied_to_another_process_still_reports(tmp_path):
    # Its report and JSON line are made when first read, from what it keeps: a pickled
    # copy, as multiprocessing sends one, must make the same.
    import pickle
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", pllcfg.UnreadTextWarning)
        record = pllcfg.solve("8.13 MHz", "best")
    sent = tmp_path / "record.pickle"
    sent.write_bytes(pickle.dumps(record))
    code = ("import pickle, sys; r = pickle.loads(open(sys.argv[1], 'rb').read()); "
            "sys.stdout.buffer.write((r.json + r.report).encode())")
    run = subprocess.run([sys.executable, "-c", code, str(sent)], capture_output=True,
                         check=True, cwd=tmp_path)
    assert run.stdout.decode() == record.json + record.report


def test_records_cannot_be_changed():
    record = pllcfg.solve("8.13")
    with pytest.raises(dataclasses.FrozenInstanceError):
        record.N2_LS = 1
    record.as_dict()["N2_LS"] = 1
    assert record.as_dict()["N2_LS"] == 574350


def test_an_unknown_plan_is_refused():
    with pytest.raises(ValueError, match="plan"):
        pllcfg.solve("8.13", plan="fast")
    with pytest.raises(ValueError, match="errors"):
        pllcfg.solve_many(["8.13"], errors="skip")


def test_solve_many_is_solve_for_each_frequency():
    frequencies = ["8.13", 155.52, "abc", "0.0095", decimal.Decimal("761.899536")]
    for plan in PLANS:
        results = pllcfg.solve_many(frequencies, plan, errors="return")
        assert [r.as_dict() for r in results] == [solved(f, plan).as_dict() for f in frequencies]
    with pytest.raises(pllcfg.FrequencyError, match="not a float"):
        pllcfg.solve_many(iter(frequencies))


def test_four_threads_at_once_give_the_records_of_one():
    frequencies = [f"{0.008 * 1.0007 ** k:.6f}" for k in range(0, 15000, 7)]
    alone = [r.as_dict() for r in pllcfg.solve_many(frequencies, "best", errors="return")]
    alone += [r.as_dict() for r in pllcfg.solve_many(frequencies, errors="return")]

    def quarter(start):
        # Each thread its own share and plan, alternating single calls and sweeps.
        out = {}
        for i in range(start, 2 * len(frequencies), 4):
            plan = PLANS[i < len(frequencies)]
            out[i] = solved(frequencies[i % len(frequencies)], plan).as_dict()
        return out

    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        together = {}
        for part in pool.map(quarter, range(4)):
            together.update(part)
    assert [together[i] for i in range(len(alone))] == alone


def test_version_is_the_programs(program):
    printed = subprocess.run([program, "--version"], capture_output=True, text=True).stdout
    assert pllcfg.__version__ in printed.split()


def test_the_description_example_prints_what_it_shows():
    # The package's own description, as installed: its page on a package index.
    section = importlib.metadata.metadata("pllcfg").get_payload()
    code, output = re.findall(r"```(?:python|text)\n(.*?)```", section, re.S)[:2]
    run = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                         check=True)
    assert run.stdout == output


def test_an_unlimited_high_f3_warns_as_the_program_does(program):
    board = {"input1": 25, "reference": 25}
    run = subprocess.run([program, "--best", *board_words(board), "156.25"],
                         capture_output=True, check=False, text=True)
    with pytest.warns(pllcfg.F3LimitWarning) as caught:
        pllcfg.solve("156.25", plan="best", **board)
    assert [str(w.message) + "\n" for w in caught] == [run.stderr]
    # The trade-off warns of its best plan's f3 alone; with a maximum, nothing is said.
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        pllcfg.trade_off("8.13", reference=25)
        pllcfg.solve("156.25", plan="best", f3_max_khz=30000, **board)


# A set that keeps every rule on the default board (8.13's best plan), and one that
# breaks fosc's window and output 1's frequency.
HELD = {"N1_HS": 6, "NC1_LS": 100, "N2_HS": 4, "N2_LS": 81300, "N31": 542, "N32": 7619}
BROKEN = {**HELD, "N31": 1000, "N32": 1000}


# A check holds the outputs exact: the boards without a tolerance.
@pytest.mark.parametrize("board", [{}, *[b for b in BOARDS if "tolerance" not in b]])
@pytest.mark.filterwarnings("ignore::pllcfg.F3LimitWarning")
def test_a_check_is_the_programs(program, board):
    """Each board's best plan for 8.13 and 19.44, checked from its Record, holds; a set
    changed to break rules names them: both exactly as the program's --check."""
    for frequency in ["8.13", "19.44"]:
        try:
            plan = pllcfg.solve(frequency, "best", **board)
        except pllcfg.NoSolutionError:
            continue
        for dividers in (plan, {**HELD, "N31": plan.N31 + 1, "N2_HS": 12}):
            checked = pllcfg.check(frequency, dividers, **board)
            words = [f"{name}={value}" for name, value in pllcfg._named_dividers(dividers)]
            run = subprocess.run([program, "--json", "--check", *board_words(board), *words,
                                  frequency], capture_output=True, check=False, text=True)
            assert (checked.json + "\n", checked.status) == (run.stdout, run.returncode)
            assert checked.as_dict() == json.loads(run.stdout)
            assert checked.ok == (dividers is plan)
            assert checked.broken == tuple(json.loads(run.stdout)["broken"])
        assert pllcfg.check(frequency, plan, **board).error_ppm == plan.error_ppm
        assert pllcfg.check(frequency, plan.report, **board).ok


def test_a_check_names_the_rules_broken_and_the_ranges():
    checked = pllcfg.check("8.13", BROKEN)
    assert (checked.status, checked.broken) == (1, ("fosc", "output1"))
    assert checked.output1_actual_mhz == 4.40646
    low, high = checked.input1_range_mhz
    assert low < high and checked.report.endswith("ppm)\r\n")
    held = pllcfg.check("8.13", **HELD)
    assert (held.status, held.broken, held.NC2_LS) == (0, (), 100)
    assert pllcfg.check("8.13", HELD, f3_min_khz=9000).input1_range_mhz is None
    assert pllcfg.check("8.13", {"NC2_LS": "100", **HELD}).ok  # a report's texts


@pytest.mark.parametrize("dividers, error, message", [
    ({**HELD, "N1_HS": 0}, ValueError, "N1_HS is a whole number from 1 to 99, not 0"),
    ({**HELD, "N2_HS": 100}, ValueError, "N2_HS is a whole number from 1 to 99, not 100"),
    ({**HELD, "N31": 16777216}, ValueError, "N31 is a whole number from 1 to 16777215"),
    ({**HELD, "N31": "1.5"}, TypeError, "N31 is a whole number, not '1.5'"),
    ({**HELD, "N31": True}, TypeError, "N31 is a whole number, not True"),
    ({**HELD, "N33": 1}, ValueError, "unknown divider 'N33'"),
    ({k: v for k, v in HELD.items() if k != "N32"}, ValueError, "N32 is missing"),
    ("N1_HS=6\r\nN1_HS=6\r\n", ValueError, "N1_HS given twice"),
    (3, TypeError, "dividers are a mapping"),
])
def test_a_set_refused_names_its_divider(dividers, error, message):
    with pytest.raises(error, match=re.escape(message)):
        pllcfg.check("8.13", dividers)


def test_a_check_refuses_the_frequency_and_board_as_the_best_plan_does():
    with pytest.raises(pllcfg.FrequencyError) as caught:
        pllcfg.check("abc", HELD)
    assert caught.value.status == 2
    with pytest.raises(pllcfg.BoardError, match="input1"):
        pllcfg.check("8.13", HELD, input1="25MHz")
    with pytest.raises(ValueError, match="N1_HS given twice"):
        pllcfg.check("8.13", HELD, N1_HS=6)
    with pytest.warns(pllcfg.UnreadTextWarning):
        assert pllcfg.check("8.13x", HELD).ok


def test_outputs_within_a_tolerance():
    # Video's rate typed rounded from 27 MHz has no exact plan; within 0.01 ppm the
    # ratio's dividers, output 1 0.00237 ppm above the decimal.
    with pytest.raises(pllcfg.NoSolutionError):
        pllcfg.solve("148.351648", "best", input1=27)
    record = pllcfg.solve("148.351648", "best", input1=27, tolerance="0.01")
    assert (record.N31, record.N2, record.N1) == (8463, 1674000, 36)
    assert record.tolerance_ppm == 0.01
    assert record.output1_error_ppm == record.output2_error_ppm == 0.002370370375989026
    assert "Tol=0.01ppm" in record.report and "Out1=148.35164835164835MHz" in record.report
    # 0 chooses as none; its record differs only in the three fields.
    exact = pllcfg.solve("8.13", "best")
    zero = pllcfg.solve("8.13", "best", tolerance=0)
    assert (exact.tolerance_ppm, exact.output1_error_ppm) == (None, None)
    assert (zero.tolerance_ppm, zero.output1_error_ppm, zero.output2_error_ppm) == (0, 0, 0)
    assert zero.report == exact.report
    fields = zero.as_dict()
    for name in ("tolerance_ppm", "output1_error_ppm", "output2_error_ppm"):
        del fields[name]
    assert fields == exact.as_dict()
    # The trade-off's every set carries its own errors.
    sets = pllcfg.trade_off("148.351648", input1=27, tolerance=1, f3_min_khz=50, f3_max_khz=60)
    assert sets[-1] == pllcfg.solve("148.351648", "best", input1=27, tolerance=1,
                                    f3_min_khz=50, f3_max_khz=60)
    assert all(abs(one.output1_error_ppm) <= 1 for one in sets)

from typing import Any, List, Optional, Tuple

# A board's texts: input 2's frequency, the f3 window's minimum and maximum, each None
# for its default.
_Board = Optional[Tuple[Optional[bytes], Optional[bytes], Optional[bytes]]]
# A Record, for a frequency solved with all its text read; otherwise the exit status,
# printed text, --json record line, warning and the Record (None for a status other
# than 0).
_Solved = Any

version: str

def configure(record_type: type, field_names: Tuple[str, ...]) -> None: ...
def check_board(board: _Board, best: bool) -> Optional[str]: ...
def solve(text: bytes, best: bool, board: _Board = None) -> _Solved: ...
def solve_many(texts: List[bytes], best: bool, board: _Board = None) -> List[_Solved]: ...
def trade_off(text: bytes, board: _Board = None) -> List[_Solved]: ...

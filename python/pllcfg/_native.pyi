from typing import List, Optional, Tuple

# A board's texts: input 2's frequency, the f3 window's minimum and maximum, each None
# for its default.
_Board = Optional[Tuple[Optional[bytes], Optional[bytes], Optional[bytes]]]
# Exit status, printed text, --json record line, warning, the Record's values (None for
# a status other than 0) and the board the record names (None when none was given).
_Solved = Tuple[int, str, str, str, Optional[tuple], Optional[tuple]]

version: str

def check_board(board: _Board, best: bool) -> Optional[str]: ...
def solve(text: bytes, best: bool, board: _Board = None) -> _Solved: ...
def solve_many(texts: List[bytes], best: bool, board: _Board = None) -> List[_Solved]: ...
def trade_off(text: bytes, board: _Board = None) -> List[_Solved]: ...

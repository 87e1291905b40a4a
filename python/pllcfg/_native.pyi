from typing import List, Tuple

# Exit status, printed text, --json record line and warning, as bytes.
_Solved = Tuple[int, bytes, bytes, bytes]

version: str

def solve(text: bytes, best: bool) -> _Solved: ...
def solve_many(texts: List[bytes], best: bool) -> List[_Solved]: ...

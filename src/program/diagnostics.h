// What the program tells apart in the words after its options before it says what is
// wrong with them on standard error: an option written where a frequency stands.
#pragma once

// Whether a word is meant as an option rather than a number: a dash and then no digit
// or point ("-5" and "-.5" are numbers, refused as below the range).
bool looks_like_option(const char* word);

// The Number members' checks of this and of their digit arguments, with
// the messages of their errors, and the radix texts.
#include "Javascript/StandardObjectsTestFixture.h"

// Checks number formatting by pairing script expressions with the exact text each must give, a
// thrown error being written as "throws" with its type and message. One table covers the digit
// arguments, the other the radix texts and calls on a wrong receiver.
class NumberTest : public StandardObjectsTest {};

TEST_F(NumberTest, DigitArgumentsAreCheckedWithTheirOwnMessages) {
  ExpectAll({
      {"(1.5).toFixed(0)", "2"},
      {"(1.5).toFixed()", "2"},
      {"(1).toFixed(21)", "throws RangeError: Number.prototype.toFixed fraction digits should be >= 1 and <= 20"},
      {"(1).toFixed(-1)", "throws RangeError: Number.prototype.toFixed fraction digits should be >= 1 and <= 20"},
      {"(1e21).toFixed(2)", "1e+21"},
      {"(-Infinity).toFixed(1)", "-inf"},
      {"(123.456).toExponential()", "1.23456e+02"},
      {"(1).toExponential(0)", "1e+00"},
      {"(1).toExponential(21)",
       "throws RangeError: Number.prototype.toExponential fraction digits should be >= 1 and <= 20"},
      {"(123).toPrecision(1)", "1e+02"},
      {"(123).toPrecision(0)",
       "throws RangeError: Number.prototype.toPrecision fraction digits should be > 1 and <= 20"},
      {"(123).toPrecision(21)",
       "throws RangeError: Number.prototype.toPrecision fraction digits should be > 1 and <= 20"},
      {"(NaN).toPrecision(3)", "NaN"},
  });
}

// A negative number is a sign before its magnitude, so -1.5 in base 2 is -1.1. A second argument
// makes toString ignore the radix: (16, 2) still gives 255.
TEST_F(NumberTest, RadixTextsAndTheReceiverChecks) {
  ExpectAll({
      {"(255).toString(16)", "ff"},
      {"(-255).toString(2)", "-11111111"},
      {"(0.5).toString(2)", "0.1"},
      {"(-1.5).toString(2)", "-1.1"},
      {"(35).toString(36)", "z"},
      {"(255).toString(10)", "255"},
      {"(255).toString(1)", "throws RangeError: Number.prototype.toString radix must be between 2 and 36 inclusive."},
      {"(255).toString(37)", "throws RangeError: Number.prototype.toString radix must be between 2 and 36 inclusive."},
      {"(255).toString(16, 2)", "255"},
      {"(5).toString.call(new Boolean(true))",
       "throws TypeError: Cannot use Number.prototype.toString on an object which is not of type Number."},
      {"(5).valueOf.call(new Boolean(true))", "throws TypeError: NoMessage"},
      {"(5).toLocaleString.call(new Boolean(true))", "throws TypeError: NoMessage"},
      {"Number(Object.create(null))", "throws TypeError: Could not convert to a number"},
      {"Number()", "0"},
  });
}

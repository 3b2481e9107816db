// The 26 token kinds in index order (rows as Support_EnumList.h describes;
// every kind's h_d is the position of the token's first byte). No include
// guard: the includer defines QZ_KIND for each use.
#include "extensions/interpreter/support/Support_EnumListBegin.h"

QZ_KIND(0, HEADER, header, V(name), V(lb))  // a #define line naming a script; lb: the name ends its line
QZ_KIND(1, MACRO, macro)                    // #macro
QZ_KIND(2, HASH, hash)                      // a "#" that begins no directive
QZ_KIND(3, SEMICO, semico)
QZ_KIND(4, COMMA, comma)
QZ_KIND(5, PERIOD, period)            // a "." of no number
QZ_KIND(6, COLON, colon)
QZ_KIND(7, QMARK, qmark)
QZ_KIND(8, AT_SIGN, at_sign)          // an at sign that begins no string
QZ_KIND(9, DOLLAR_SIGN, dollar_sign)  // a "$" that begins no number
QZ_KIND(10, KEYWORD, keyword, V(kw))  // kw: a keyword code
QZ_KIND(11, IDENT, ident, V(id))
QZ_KIND(12, UNDEFINED, undefined)
QZ_KIND(13, NUMBER, number, V(nu), V(src))  // src: the literal as written, undefined for a constant word
QZ_KIND(14, CSTRING, cstring, V(st))        // st: the value, escapes resolved
QZ_KIND(15, UN_OP, un_op, V(op))            // 1 logical not, 2 bitwise not
QZ_KIND(16, ADJFIX, adjfix, V(inc))         // true for ++, false for --
QZ_KIND(17, BIN_OP, bin_op, V(op))
QZ_KIND(18, SET_OP, set_op, V(op))  // -1 for =, else the compound operator
QZ_KIND(19, PAR_OPEN, par_open)
QZ_KIND(20, PAR_CLOSE, par_close)
QZ_KIND(21, SQB_OPEN, sqb_open)
QZ_KIND(22, SQB_CLOSE, sqb_close)
QZ_KIND(23, CUB_OPEN, cub_open)    // "{" or begin
QZ_KIND(24, CUB_CLOSE, cub_close)  // "}" or end
QZ_KIND(25, ARG_CONST, arg_const, V(i))  // argumentN; i: N

#include "extensions/interpreter/support/Support_EnumListEnd.h"

#!/usr/bin/env python3
"""Writes a second program of mixed code for the front end's parse + compile
measure, with its Lua twin line for line: other proportions than
front_mixed.py's (more locals and arithmetic, compound assignments, switches,
do/until and repeat loops, nested arrays, a helper function beside each
function, fewer struct literals and no methods):
front_mixed2.py OUT.vrs OUT.lua [FUNCS]."""
import sys

import front_twins

def blocks(n, rnd):
    """Eight blocks of twelve lines: (script line, Lua line) pairs."""
    out = []
    for b in range(8):
        k1, k2, k3, k4 = rnd(), rnd(), rnd(), rnd()
        out += [
            (f'  var x{b} = a * {k1} + b - {k2}; var y{b} = (x{b} + {k3}) * 2 - a;',
             f'  local x{b} = a * {k1} + b - {k2}; local y{b} = (x{b} + {k3}) * 2 - a'),
            (f'  x{b} += {k4}; y{b} -= x{b} / 4; t *= 0.5;',
             f'  x{b} = x{b} + {k4}; y{b} = y{b} - x{b} / 4; t = t * 0.5'),
            (f'  var c{b} = {k1 % 4};',
             f'  local c{b} = {k1 % 4}'),
            (f'  switch (c{b}) {{ case 0: t = t + x{b}; break; case 1: t = t - y{b}; break; case 2: t = t + {k2}; break; default: t = t + 1; }}',
             f'  if c{b} == 0 then t = t + x{b} elseif c{b} == 1 then t = t - y{b} elseif c{b} == 2 then t = t + {k2} else t = t + 1 end'),
            (f'  var g{b} = [[{k1}, {k2}], [{k3}, {k4}], [a, b]];',
             f'  local g{b} = {{{{{k1}, {k2}}}, {{{k3}, {k4}}}, {{a, b}}}}'),
            (f'  g{b}[1][0] = g{b}[0][1] + g{b}[2][0] * {k3 % 9 + 1};',
             f'  g{b}[2][1] = g{b}[1][2] + g{b}[3][1] * {k3 % 9 + 1}'),
            (f'  var n{b} = 0;',
             f'  local n{b} = 0'),
            (f'  do {{ n{b} = n{b} + 1; t = t + g{b}[n{b} % 3][1]; }} until (n{b} >= {k3 % 4 + 1});',
             f'  repeat n{b} = n{b} + 1; t = t + g{b}[n{b} % 3 + 1][2] until (n{b} >= {k3 % 4 + 1})'),
            (f'  repeat ({k4 % 3 + 1}) {{ s = s + "r{k4}" + ","; }}',
             f'  for _ = 1, {k4 % 3 + 1} do s = s .. "r{k4}" .. "," end'),
            (f'  t = t + h_{n}(x{b}, y{b}, {k2}) - h_{n}(b, a, g{b}[1][0]);',
             f'  t = t + h_{n}(x{b}, y{b}, {k2}) - h_{n}(b, a, g{b}[2][1])'),
            (f'  if (x{b} > y{b}) {{ t += 1; }} else if (x{b} == y{b}) {{ t += 2; }} else {{ t -= 1; }}',
             f'  if (x{b} > y{b}) then t = t + 1 elseif (x{b} == y{b}) then t = t + 2 else t = t - 1 end'),
            (f'  var ok{b} = (x{b} > {k1}) || (y{b} < {k2} && !(a > b)); if (ok{b}) {{ t = t + 3; }}',
             f'  local ok{b} = (x{b} > {k1}) or (y{b} < {k2} and not (a > b)); if (ok{b}) then t = t + 3 end'),
        ]
    return out

def main():
    vrs_path, lua_path = sys.argv[1], sys.argv[2]
    funcs = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    rnd = front_twins.numbers(0x1F123BB5, 89)
    vrs, lua = [], []
    for n in range(funcs):
        vrs.append(f'function h_{n}(p, q, r) {{ return p * 2 - q + r; }}')
        lua.append(f'function h_{n}(p, q, r) return p * 2 - q + r end')
        vrs.append(f'function f_{n}(a, b) {{')
        lua.append(f'function f_{n}(a, b)')
        vrs.append('  var t = a - b; var s = "";')
        lua.append('  local t = a - b; local s = ""')
        for v, l in blocks(n, rnd):
            vrs.append(v)
            lua.append(l)
        vrs.append('  return t + string_length(s);')
        lua.append('  return t + #s')
        vrs.append('}')
        lua.append('end')
    vrs.append(f'return show_debug_message(floor(f_{funcs - 1}(1, 2) * 4));')
    lua.append(f'return print(math.floor(f_{funcs - 1}(1, 2) * 4))')
    front_twins.write(vrs_path, vrs, lua_path, lua)

main()

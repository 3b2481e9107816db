#!/usr/bin/env python3
"""Writes a program of mixed code (struct literals, arrays, strings, loops,
number and text literals, methods) and its Lua twin, line for line, for the
front end's parse + compile measure: front_mixed.py OUT.vrs OUT.lua [FUNCS].
Each function is 100 lines; 1,000 of them and the last call make 100,001."""
import sys

import front_twins

def blocks(n, rnd):
    """Nine blocks of eleven lines: (script line, Lua line) pairs."""
    out = []
    for b in range(9):
        k1, k2, k3, k4 = rnd(), rnd(), rnd(), rnd()
        out += [
            (f'  var q{b} = {{ v: {k1}, w: {k2}.5, label: "q{n}_{b}", tags: [{k1}, {k2}, {k3}], scale: function(k) {{ return v * k + w; }} }};',
             f'  local q{b} = {{ v = {k1}, w = {k2}.5, label = "q{n}_{b}", tags = {{{k1}, {k2}, {k3}}}, scale = function(self, k) return self.v * k + self.w end }}'),
            (f'  q{b}.w = q{b}.w * 0.5 + string_length(q{b}.label);',
             f'  q{b}.w = q{b}.w * 0.5 + #q{b}.label'),
            (f'  var arr{b} = [a, b, {k3}, "t{k4}", true, q{b}.v];',
             f'  local arr{b} = {{a, b, {k3}, "t{k4}", true, q{b}.v}}'),
            (f'  for (var i = 0; i < {k4 % 5 + 2}; i++) {{',
             f'  for i = 0, {k4 % 5 + 1} do'),
            (f'    s = s + "x{k1}" + "-";',
             f'    s = s .. "x{k1}" .. "-"'),
            (f'    total = total + q{b}.scale(i) - arr{b}[2] * {k2};',
             f'    total = total + q{b}:scale(i) - arr{b}[3] * {k2}'),
            ('  }', '  end'),
            (f'  while (total > {k1 * 100}) {{ total = total - {k3 + 7}; }}',
             f'  while (total > {k1 * 100}) do total = total - {k3 + 7} end'),
            (f'  if (q{b}.v > {k2} && q{b}.label != "none") {{ total = total + arr{b}[0]; }} else {{ total = total - {k4}; }}',
             f'  if (q{b}.v > {k2} and q{b}.label ~= "none") then total = total + arr{b}[1] else total = total - {k4} end'),
            (f'  q{b}.tags[1] = q{b}.tags[0] + {k3} * (a - b) / {k4 + 1};',
             f'  q{b}.tags[2] = q{b}.tags[1] + {k3} * (a - b) / {k4 + 1}'),
            (f'  var r{b} = {{ a: q{b}, n: {k1 + k2}, name: "r{b}", get: function() {{ return n; }} }};',
             f'  local r{b} = {{ a = q{b}, n = {k1 + k2}, name = "r{b}", get = function(self) return self.n end }}'),
        ]
    return out

def main():
    vrs_path, lua_path = sys.argv[1], sys.argv[2]
    funcs = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    rnd = front_twins.numbers(0x2545F491, 97)
    vrs, lua = [], []
    for n in range(funcs):
        vrs.append(f'function m_{n}(a, b) {{')
        lua.append(f'function m_{n}(a, b)')
        vrs.append('  var total = a + b; var s = "";')
        lua.append('  local total = a + b; local s = ""')
        for v, l in blocks(n, rnd):
            vrs.append(v)
            lua.append(l)
        vrs.append('  return total + string_length(s);')
        lua.append('  return total + #s')
        vrs.append('}')
        lua.append('end')
    vrs.append(f'return show_debug_message(m_{funcs - 1}(1, 2));')
    lua.append(f'return print(m_{funcs - 1}(1, 2))')
    front_twins.write(vrs_path, vrs, lua_path, lua)

main()

$ --print 42
42
$ --print 0.1
0.1
$ --print -2.5
-2.5
$ --print 100000000000000000000
100000000000000000000
$ --print 0.000001
0.000001
$ --print 1/3
Not a literal: bin_op
[1]
$ --print '"text"'
"text"
$ --print '""'
""
$ --print undefined
undefined
$ --print true
1
$ --print '[]'
[]
$ --print '[1, "a", [2, []]]'
[1, "a", [2, []]]
$ --print '[[[[[[[[[1]]]]]]]]]'
[[[[[[[[[...]]]]]]]]]
$ --print '[[[[[[[[1]]]]]]]]'
[[[[[[[[1]]]]]]]]
$ --print 'int64(3)'
3
$ --print 'array_create(3, "x")'
["x", "x", "x"]
$ --print 'sqrt(2)'
Unknown function `sqrt`
[1]
$ --print x
Not a literal: ident
[1]
$ --print '[1,'
value[L1,c8]: Expected a value, got semico
[1]
$ --dump 5
`5` (number)
$ --dump '"s"'
`"s"` (string)
$ --dump undefined
`undefined` (undefined)
$ --dump '[1, [2]]'
`[1, [2]]` (array)
$ --dump 'int64(-7)'
`-7` (number)
$ --dump 'ptr(16)'
`0x10` (ptr)
$ --type-check number 1
ok
$ --type-check number '"1"'
Expected a number
$ --type-check number undefined
Expected a number
$ --type-check '?number' undefined
ok
$ --type-check '?number' '[]'
Expected a number or null
$ --type-check int 3
ok
$ --type-check int 2.5
ok
$ --type-check int '"3"'
ok
$ --type-check int '[3]'
Expected an integer
$ --type-check index undefined
Expected an index
$ --type-check string 1
ok
$ --type-check string undefined
Expected a string
$ --type-check '?string' undefined
ok
$ --type-check '?string' '[]'
Expected a string or null
$ --type-check array '[]'
ok
$ --type-check array undefined
Expected an array
$ --type-check '?array' undefined
ok
$ --type-check any '[undefined]'
ok
$ --type-check bool 1
ok
$ --type-check real '"x"'
Expected a number
$ --type-check nosuch 1
Unknown type `nosuch`
[1]

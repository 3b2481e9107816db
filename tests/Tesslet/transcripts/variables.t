$ --variable 'fps*'
fps flags=1 type=any
$ --variable 'view_camera[]'
view_camera flags=2 type=any
$ --variable room
room flags=0 type=any
$ --variable 'a*[]'
a flags=3 type=any
$ --variable 'a[]*'
a flags=3 type=any
$ --variable :x
x flags=4 type=any
$ --variable ':x*:number'
x flags=5 type=number
$ --variable 'x:number*'
`number*` is not a known type.
[1]
$ --variable x:
`` is not a known type.
[1]
$ --variable 'background_colour£'
background_colour flags=0 type=any
$ --variable 'background_color$'
background_color flags=0 type=any
$ --variable 9x
API.parseName: wrong format in 9x
[1]
$ --variable 'instance_count*'
instance_count flags=1 type=any
$ --variable ''
API.parseName: wrong format in 
[1]

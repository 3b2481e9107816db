$ --signature 'f()'
f least=0 most=0 args= rest=any eval=false inst=0
$ --signature 'f( )'
f least=0 most=0 args= rest=any eval=false inst=0
$ --signature 'f(a,,b)'
f least=3 most=3 args=any,any,any rest=any eval=false inst=0
$ --signature 'f(a,?b)'
f least=0 most=2 args=any,any rest=any eval=false inst=0
$ --signature 'f(a:?number)'
f least=0 most=1 args=?number rest=any eval=false inst=0
$ --signature 'f(a,b=1)'
f least=1 most=2 args=any,any rest=any eval=false inst=0
$ --signature 'f(a,...)'
f least=1 most=81 args=any,any rest=any eval=false inst=0
$ --signature 'f(...)'
f least=0 most=81 args=any rest=any eval=false inst=0
$ --signature 'f(x:number,...:string)'
f least=1 most=81 args=number,string rest=string eval=false inst=0
$ --signature 'asset_get_tags(asset_name_or_id,[asset_type]):'
asset_get_tags least=2 most=2 args=any,any rest=any eval=false inst=0
$ --signature 'f(a):#'
f least=1 most=1 args=any rest=any eval=true inst=0
$ --signature ':f(a)'
f least=1 most=1 args=any rest=any eval=false inst=1
$ --signature ':::f(a)'
f least=1 most=1 args=any rest=any eval=false inst=3
$ --signature '::::f(a)'
API.parseName: wrong format in ::::f(a)
[1]
$ --signature '${raw}f(a)'
f least=1 most=1 args=any rest=any eval=false inst=-5
$ --signature ':${raw}f(a)'
f least=1 most=1 args=any rest=any eval=false inst=-5
$ --signature '${f(a)'
Unclosed $(meta)
[1]
$ --signature '${x}f(a)'
Unknown meta $(x)
[1]
$ --signature '2f(a)'
API.parseName: wrong format in 2f(a)
[1]
$ --signature 'f2_x(a)'
f2_x least=1 most=1 args=any rest=any eval=false inst=0
$ --signature 'is_real(val)#:bool'
is_real least=1 most=1 args=any rest=any eval=true inst=0
$ --signature 'array_create(size:number, ?value:any):array'
array_create least=1 most=2 args=number,any rest=any eval=false inst=0
$ --signature 'mean(...:number)#:number'
mean least=0 most=81 args=number rest=number eval=true inst=0
$ --signature ':skeleton_animation_set(anim_name)!'
skeleton_animation_set least=1 most=1 args=any rest=any eval=false inst=1
$ --signature 'ds_list_read(:id,:string,?legacy:bool):'
ds_list_read least=2 most=3 args=id,string,bool rest=any eval=false inst=0
$ --signature 'ds_stack_read(:index,:string,?legacy):'
ds_stack_read least=0 most=3 args=index,string,any rest=any eval=false inst=0
$ --signature 'debug_get_callstack([maxdepth],...):'
debug_get_callstack least=1 most=81 args=any,any rest=any eval=false inst=0
$ --signature 'shader_set_uniform_i(uniform_id,val,....)'
shader_set_uniform_i least=2 most=81 args=any,any,any rest=any eval=false inst=0
$ --signature 'window_get_colour()£:'
window_get_colour least=0 most=0 args= rest=any eval=false inst=0
$ --signature 'draw_text_colour(x,y,string,c1,c2,c3,c4,alpha)£'
draw_text_colour least=8 most=8 args=any,any,any,any,any,any,any,any rest=any eval=false inst=0
$ --signature 'tess_call(...):'
tess_call least=0 most=81 args=any rest=any eval=false inst=0
$ --signature 'tess_method(self, func):'
tess_method least=2 most=2 args=any,any rest=any eval=false inst=0
$ --signature 'tess_execute_string(:string):'
tess_execute_string least=1 most=1 args=string rest=any eval=false inst=0
$ --signature 'tess_snippet_call(snip, ...rest):'
tess_snippet_call least=1 most=81 args=any,any rest=any eval=false inst=0
$ --signature 'room_goto_tess(rm:index)'
room_goto_tess least=1 most=1 args=index rest=any eval=false inst=0
$ --signature 'f(x:bogus)'
"bogus" is not a known type (in argument[0] "x:bogus" in "f(x:bogus)")
[1]
$ --signature f
f least=0 most=0 args= rest=any eval=false inst=0
$ --signature 'f(a,b'
f least=1 most=1 args=any rest=any eval=false inst=0
$ --signature 'f#'
f least=0 most=0 args= rest=any eval=true inst=0

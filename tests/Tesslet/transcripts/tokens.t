$ --tokens - --name main < /dev/null
$ --params vrs_token
0 header h_d h_name h_lb
1 macro h_d
2 hash h_d
3 semico h_d
4 comma h_d
5 period h_d
6 colon h_d
7 qmark h_d
8 at_sign h_d
9 dollar_sign h_d
10 keyword h_d h_kw
11 ident h_d h_id
12 undefined h_d
13 number h_d h_nu h_src
14 cstring h_d h_st
15 un_op h_d h_op
16 adjfix h_d h_inc
17 bin_op h_d h_op
18 set_op h_d h_op
19 par_open h_d
20 par_close h_d
21 sqb_open h_d
22 sqb_close h_d
23 cub_open h_d
24 cub_close h_d
25 arg_const h_d h_i
$ --params vrs_thread_proc_result
0 ok
1 error
2 sync_pos
3 sync_scope

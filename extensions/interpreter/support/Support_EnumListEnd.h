// The end of a kind list (Support_EnumList.h): the mode letters go, and so
// does the row macro the includer defined.
#undef V
#undef N
#undef O
#undef L
#undef K
#undef C
#undef R
#undef QZ_KIND

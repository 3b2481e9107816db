"""What the front end's program writers (front_mixed.py, front_mixed2.py)
share: their seeded numbers and the writing of a program and its twin."""

def numbers(seed, modulo):
    """A function giving the next of a 32-bit xorshift's numbers, 1..modulo."""
    state = [seed]
    def rnd():
        x = state[0]
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        state[0] = x
        return x % modulo + 1
    return rnd

def write(vrs_path, vrs, lua_path, lua):
    """Both programs' lines to their files."""
    for path, lines in ((vrs_path, vrs), (lua_path, lua)):
        with open(path, 'w') as f:
            f.write('\n'.join(lines) + '\n')

# json.loads of the file named on the command line, in a fresh python3 that
# holds only the text: prints the milliseconds of the call alone (wall and
# processor time), the peer of jsonparse.vrs.
import json
import sys
import time

text = open(sys.argv[1], encoding="utf-8").read()
wall, cpu = time.perf_counter(), time.process_time()
value = json.loads(text)
print("%.1f %.1f" % ((time.perf_counter() - wall) * 1000, (time.process_time() - cpu) * 1000))

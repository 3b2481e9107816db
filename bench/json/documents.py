# The three documents of bench/json (about 10 MB each) in the current folder:
# doc_records.json, the shape of JSON10MB_bench.cpp's document (records of
# small and 64-bit integers, reals, strings with escapes and UTF-8, mixed
# arrays, empty and nested containers); doc_geo.json, features with arrays
# of coordinate pairs (reals); doc_logs.json, log records of short strings
# and a nested object, half of them with \u escapes.
import json, random, sys
# 1: the bench document (MakeDocument's shape)
parts=[]; i=0; size=0
while size < 10000000-200:
    n=str(i)
    s=('{"id": %s, "big": %d, "neg": -%d, "price": %d.25, "ratio": 0.%d, "name": "record %s \\"q\\" \\\\ \u00e9 \u2713 \\u0001", "tags": ["a", "bc", %s, 2.5e-7, true, null], "empty": {}, "none": [], "nested": {"a": {"b": {"c": [1, [2, [%s]]]}}}, "ok": false}' % (n, 4294967296+i, 17000000+i, i%1000, 1000000000000+i*7919, n, n, n))
    parts.append(s); size += len(s)+2; i+=1
doc='{"records": [' + ", ".join(parts) + '], "meta": {"count": %d, "title": "ten megabytes"}}' % i
open('doc_records.json','w',encoding='utf-8').write(doc)
# 2: coordinates: features with float arrays
random.seed(7)
feats=[]
size=0
while size < 10000000:
    coords=[[round(random.uniform(-180,180),6), round(random.uniform(-90,90),6)] for _ in range(random.randint(5,40))]
    f={"type":"Feature","properties":{"name":"n%d"%len(feats),"pop":random.randint(0,10**7),"area":random.random()*1e4},"geometry":{"type":"LineString","coordinates":coords}}
    t=json.dumps(f); feats.append(t); size+=len(t)+1
open('doc_geo.json','w').write('{"type":"FeatureCollection","features":['+",".join(feats)+']}')
# 3: log lines: strings heavy, varied keys
words="alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu".split()
recs=[]; size=0
while size < 10000000:
    r={"ts":"2026-12-%02dT%02d:%02d:%02dZ"%(random.randint(1,28),random.randint(0,23),random.randint(0,59),random.randint(0,59)),
       "level":random.choice(["info","warn","error","debug"]),
       "msg":" ".join(random.choice(words) for _ in range(random.randint(3,15))),
       "user":{"id":random.randint(1,99999),"name":random.choice(words).title()+"\u00e9"},
       "ok":random.random()<0.9}
    t=json.dumps(r, ensure_ascii=random.random()<0.5); recs.append(t); size+=len(t)+1
open('doc_logs.json','w',encoding='utf-8').write('['+",".join(recs)+']')

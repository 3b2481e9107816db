// The peer of bench/JS_bench.cpp: the same work in node, each measurement
// repeated and its best time reported. Run with: node bench/node/standard_objects.js
'use strict';

function best(name, runs, work) {
  let fastest = Infinity;
  for (let r = 0; r < runs; r++) {
    const start = process.hrtime.bigint();
    work();
    const ms = Number(process.hrtime.bigint() - start) / 1e6;
    if (ms < fastest) fastest = ms;
  }
  console.log(name.padEnd(34) + fastest.toFixed(3) + ' ms');
}

// 100,000 reals in a fixed pseudo-random order (the values differ from the
// runner's generator, the order statistics do not).
let seed = 12345;
function random() {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
}
const reals = [];
for (let i = 0; i < 100000; i++) reals.push(random() * 1e6);
best('sort of 100,000 reals', 10, () => reals.slice().sort());
best('sort of 100,000 reals (a - b)', 10, () => reals.slice().sort((a, b) => a - b));

let text = '';
for (let i = 0; i < 10000; i++) text += String.fromCharCode(97 + (i % 26));
const string = new String(text);
best('charCodeAt over 10,000 units', 200, () => {
  let sum = 0;
  for (let i = 0; i < 10000; i++) sum += string.charCodeAt(i);
  return sum;
});

let letters = '';
for (let i = 0; i < 100 * 1024; i++) letters += String.fromCharCode(97 + ((i * 7) % 26));
const pattern = new RegExp('(\\d+)-(\\d+)');
best('RegExp test of 100 KB, no match', 2000, () => pattern.test(letters));

let json = '[';
for (let i = 0; json.length < 4 * 1024 * 1024; i++) {
  if (i) json += ',';
  json += '{"id": ' + i + ', "name": "item ' + i + '", "tags": ["red", "green"], "score": ' + (i * 0.5).toFixed(6) +
      ', "on": true}';
}
json += ']';
best('JSON.parse of 4 MiB', 10, () => JSON.parse(json));

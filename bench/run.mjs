// Runs every benchmark file of this folder (*.bench.mjs) in name order; each prints its own
// figures, one a line: name, value, unit.
import { readdirSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const DIR = path.dirname(fileURLToPath(import.meta.url));
let failed = 0;
for (const file of readdirSync(DIR).filter((f) => f.endsWith('.bench.mjs')).sort()) {
  const run = spawnSync(process.execPath, [path.join(DIR, file)], { stdio: 'inherit' });
  if (run.status !== 0) {
    console.error(`${file} failed (${run.status ?? run.signal})`);
    failed++;
  }
}
process.exit(failed ? 1 : 0);

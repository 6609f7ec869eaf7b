// A test reporter that ends a run with its slowest test files, so a slow layer shows where its
// time goes. It sits beside the runner's own reporter.
const SHOWN = 8;

const seconds = (ms) => `${(ms / 1000).toFixed(1)} s`.padStart(8);

// One piece of text, so that the runner's own summary beside it cannot come between its lines.
function slowest(files) {
  files.sort((a, b) => b.ms - a.ms);
  const lines = files.slice(0, SHOWN).map(({ file, ms }) => `# ${seconds(ms)}  ${file}\n`);
  return `# slowest of ${files.length} files\n${lines.join('')}`;
}

export default async function* fileTimes(source) {
  const files = [];
  for await (const event of source) {
    const { file, name, details, nesting } = event.data ?? {};
    // A file's own completion is the one event whose name is the file itself.
    if (event.type === 'test:complete' && file && name === file) {
      files.push({ file: file.split('/').slice(-2).join('/'), ms: details.duration_ms });
    }
    // The run's own plan comes once every file has ended; a forced exit may follow it at once.
    if (event.type === 'test:plan' && !file && nesting === 0) yield slowest(files);
  }
}

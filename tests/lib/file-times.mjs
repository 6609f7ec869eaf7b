// A test reporter that ends a run with its slowest test files, so a slow layer shows where its
// time goes. It sits beside the runner's own reporter.
const SHOWN = 8;

export default async function* fileTimes(source) {
  const files = [];
  for await (const event of source) {
    // A file's own completion is the one event whose name is the file itself.
    const { file, name, details } = event.data ?? {};
    if (event.type === 'test:complete' && file && name === file) {
      files.push({ file: file.split('/').slice(-2).join('/'), ms: details.duration_ms });
    }
  }
  files.sort((a, b) => b.ms - a.ms);
  const seconds = (ms) => `${(ms / 1000).toFixed(1)} s`.padStart(8);
  yield `# slowest of ${files.length} files\n`;
  for (const { file, ms } of files.slice(0, SHOWN)) yield `# ${seconds(ms)}  ${file}\n`;
}

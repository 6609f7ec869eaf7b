// The web engine's processes of one launch, found by the folders they use.
import { pidsUsing } from './program.mjs';

/** PIDs of the web processes (one per page) that work for the program on these folders. */
export const webProcessPids = (xdg) => pidsUsing(xdg, (exe) => /\/WebKitWebProcess$/.test(exe));

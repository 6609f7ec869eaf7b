// Modules of this room that the page loads, in their order; the start-up runs last of the page.
import { wireDispatch } from './dispatch.js';
import { wireKeys } from './keys.js';
import './lang-switch.js';
import { exposeHook } from './hook.js';
import { startUp } from './startup.js';

wireDispatch();
wireKeys();
startUp(exposeHook);

// Modules of this room that the page loads, in their order.
import { wireDispatch } from './dispatch.js';
import { wireKeys } from './keys.js';

// Clicks, pointer drags and keys reach their actions through these listeners.
wireDispatch();
wireKeys();

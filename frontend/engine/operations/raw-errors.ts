// A byte-valued request that fails still carries the engine's JSON error body; decode it so
// formatApiError can show the detail.
import axios from "axios";

export async function errorBodyAsJson<T>(request: () => Promise<T>): Promise<T> {
  try {
    return await request();
  } catch (error) {
    const response = axios.isAxiosError(error) ? error.response : undefined;
    if (response !== undefined && (response.data instanceof ArrayBuffer || ArrayBuffer.isView(response.data))) {
      try {
        const view = response.data instanceof ArrayBuffer ? new Uint8Array(response.data) : new Uint8Array(response.data.buffer, response.data.byteOffset, response.data.byteLength);
        response.data = JSON.parse(new TextDecoder().decode(view));
      } catch {
        // Not JSON: the status alone will be shown.
      }
    }
    throw error;
  }
}

// A byte-valued request that fails still carries the engine's JSON error body; decode it so
// formatApiError can show the detail.
import axios from "axios";

function bytesOf(data: unknown): Uint8Array | undefined {
  if (data instanceof ArrayBuffer) return new Uint8Array(data);
  if (ArrayBuffer.isView(data)) return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
  return undefined;
}

export async function errorBodyAsJson<T>(request: () => Promise<T>): Promise<T> {
  try {
    return await request();
  } catch (error) {
    const response = axios.isAxiosError(error) ? error.response : undefined;
    const bytes = bytesOf(response?.data);
    if (response !== undefined && bytes !== undefined) {
      try {
        response.data = JSON.parse(new TextDecoder().decode(bytes));
      } catch {
        // Not JSON: the status alone will be shown.
      }
    }
    throw error;
  }
}
